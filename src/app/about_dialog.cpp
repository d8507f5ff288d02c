#include "app/about_dialog.h"

#include "app/app_resources.h"
#include "ui_about_dialog.h"

namespace quelm::app {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AboutDialog>()) {
  InitAppResources();  // the box shows the application's icon
  m_ui->setupUi(this);
  setFixedSize(size());
}

AboutDialog::~AboutDialog() = default;

}  // namespace quelm::app
