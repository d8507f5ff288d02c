#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class AboutDialog;
}

namespace quelm::app {

// The About box: "QuelmRandomizer" and an OK button.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  ~AboutDialog() override;

 private:
  std::unique_ptr<Ui::AboutDialog> m_ui;
};

}  // namespace quelm::app
