#include "app/quelm_randomizer_view.h"

#include <QVariant>
#include <stdexcept>
#include <string>

#include "app/option_check_box.h"
#include "app/qt_text.h"
#include "form/form_controls.h"
#include "form/form_model.h"
#include "ui_options_form.h"

namespace quelm::app {

using form::FormModel;

QuelmRandomizerView::QuelmRandomizerView(FormModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_ui(std::make_unique<Ui::OptionsForm>()) {
  m_ui->setupUi(this);
  bindBoxes();
  setTexts();

  QComboBox* combo = m_ui->IDC_COMMON_RANDTYPE;
  for (std::string_view name : kRandomModeNames) combo->addItem(ToQString(name));
  m_ui->IDC_COMMON_DIFFICULTY->setRange(0, kDifficultyCount - 1);
  m_ui->IDC_VERSION->setText(ToQString(FormModel::VersionLabel()));

  connect(m_ui->IDC_RANDOMIZE, &QPushButton::clicked, this,
          &QuelmRandomizerView::onRandomizeClicked);
  connect(m_ui->IDC_SEED, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_model.SetSeedText(ToStdString(text)); });
  connect(m_ui->IDC_COMMON_DIFFICULTY, &QSlider::valueChanged, this,
          [this](int position) { m_model.SetDifficulty(position); });
  connect(m_ui->IDC_COMMON_RANDTYPE, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_model.SetRandomMode(index); });
  refresh(form::kPartAll);
}

QuelmRandomizerView::~QuelmRandomizerView() = default;

void QuelmRandomizerView::bindBoxes() {
  for (size_t k = 0; k < kSettingCount; ++k) {
    const SettingEntry& entry = kSettingsTable[k];
    auto* box = findChild<OptionCheckBox*>(ToQString(entry.name));
    // The form and the settings table are built together; a missing or mismatched box is a
    // build error of the form, not something a user can cause.
    if (box == nullptr || box->property("controlId").toInt() != entry.controlId) {
      throw std::logic_error("options form lacks the box " + std::string(entry.name));
    }
    box->setTristate(entry.threeState);
    box->setEnabled(FormModel::BoxEnabled(k));
    box->setClickHandler([this, k] { m_model.ClickBox(k); });
    m_boxes[k] = box;
  }
}

void QuelmRandomizerView::setTexts() {
  for (size_t k = 0; k < kSettingCount; ++k)
    m_boxes[k]->setText(ToQString(kSettingsTable[k].label));
  for (QWidget* widget : findChildren<QWidget*>()) {
    const int id = widget->property("controlId").toInt();
    const std::string_view tip = form::ToolTipOf(id);
    if (id != 0 && !tip.empty()) widget->setToolTip(ToQString(tip));
  }
}

void QuelmRandomizerView::refresh(unsigned parts) {
  if (parts & form::kPartChecks) {
    for (size_t k = 0; k < kSettingCount; ++k) m_boxes[k]->setState(m_model.CheckState(k));
  }
  if (parts & form::kPartDifficulty) {
    m_ui->IDC_COMMON_DIFFICULTY->setValue(m_model.Difficulty());
    m_ui->IDC_DIFFICULTY_LABEL->setText(ToQString(m_model.DifficultyLabel()));
  }
  if (parts & form::kPartRandomMode) {
    m_ui->IDC_COMMON_RANDTYPE->setCurrentIndex(m_model.RandomMode());
  }
  if (parts & form::kPartSeed) {
    const QString seed = ToQString(m_model.SeedText());
    if (m_ui->IDC_SEED->text() != seed) m_ui->IDC_SEED->setText(seed);
    m_ui->IDC_SEED_STATUS->setText(ToQString(m_model.SeedIndication()));
  }
  if (parts & form::kPartCode) {
    m_ui->IDC_CODE->setText(ToQString(m_model.CodeText()));
    m_ui->IDC_CODE->setCursorPosition(0);  // a code longer than the box shows its version first
  }
  if (parts & form::kPartChecksum) m_ui->IDC_CHECKSUM->setText(ToQString(m_model.ChecksumLine()));
  if (parts & form::kPartCommands) m_ui->IDC_RANDOMIZE->setEnabled(m_model.RandomizeEnabled());
}

int QuelmRandomizerView::checkState(size_t setting) const {
  return m_boxes[setting]->state();
}

void QuelmRandomizerView::setCheckState(size_t setting, int state) {
  m_model.SetCheckState(setting, state);
}

void QuelmRandomizerView::onRandomizeClicked() {
  m_model.Randomize();
}

}  // namespace quelm::app
