#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class AboutDialog;
}

namespace quelm::app {

// The About box: "QuelmRandomizer" and an OK button.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

 private:
  std::unique_ptr<Ui::AboutDialog> m_ui;
};

}  // namespace quelm::app
