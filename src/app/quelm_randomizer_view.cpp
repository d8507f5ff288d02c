#include "app/quelm_randomizer_view.h"

#include <QCheckBox>
#include <QVariant>
#include <stdexcept>

#include "app/qt_text.h"
#include "app/settings_adapter.h"
#include "app/three_state_check_box.h"
#include "app_strings.h"
#include "platform/product_version.h"
#include "randomizer/seed.h"
#include "ui_options_form.h"

namespace quelm::app {

CQuelmRandomizerView::CQuelmRandomizerView(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::OptionsForm>()) {
  m_ui->setupUi(this);
  for (size_t k = 0; k < kSettingCount; ++k) {
    const QString name = ToQString(kSettingsTable[k].name);
    auto* box = findChild<QCheckBox*>(name);
    // The form and the settings table are built together; a missing or mismatched box is a
    // build error of the form, not something a user can cause.
    if (box == nullptr || box->property("controlId").toInt() != kSettingsTable[k].controlId) {
      throw std::logic_error("options form lacks the box " + std::string(kSettingsTable[k].name));
    }
    boxes_[k] = box;
  }
  connect(m_ui->IDC_RANDOMIZE, &QPushButton::clicked, this,
          &CQuelmRandomizerView::randomizeRequested);
  connect(m_ui->IDC_SEED, &QLineEdit::textChanged, this, &CQuelmRandomizerView::OnSeedChanged);
  // The difficulty label follows the track bar whether the user moved it or a code set it.
  connect(m_ui->IDC_COMMON_DIFFICULTY, &QSlider::valueChanged, this,
          &CQuelmRandomizerView::UpdateDifficultyLabel);
  m_ui->IDC_RANDOMIZE->setEnabled(false);  // only an accepted Open enables it
}

CQuelmRandomizerView::~CQuelmRandomizerView() = default;

void CQuelmRandomizerView::OnInitialUpdate(const SettingsAdapter& settings) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    SetCheckState(k, settings.ReadInt(kSettingsTable[k].name, kSettingsTable[k].defaultState));
  }

  QComboBox* combo = m_ui->IDC_COMMON_RANDTYPE;
  combo->clear();
  for (std::string_view name : kRandomModeNames) combo->addItem(ToQString(name));
  // An index outside the list leaves the combo without a selection.
  const int mode = settings.ReadInt(kRandTypeSetting, 0);
  combo->setCurrentIndex(mode >= 0 && mode < combo->count() ? mode : -1);

  QSlider* slider = m_ui->IDC_COMMON_DIFFICULTY;
  slider->setRange(0, static_cast<int>(kDifficultyNames.size()) - 1);
  slider->setValue(settings.ReadInt(kDifficultySetting, 1));  // clamped to the range
  UpdateDifficultyLabel();

  const std::optional<std::string> version = GetProductVersion();
  m_ui->IDC_VERSION->setText(version ? ToQString(text::kVersionPrefix) + ToQString(*version)
                                     : ToQString(text::kVersionUnknown));
  AddToolTips();
}

void CQuelmRandomizerView::AddToolTips() {
  const QList<QWidget*> widgets = findChildren<QWidget*>();
  for (const text::ToolTipText& tip : text::kToolTips) {
    for (QWidget* widget : widgets) {
      if (widget->property("controlId").toInt() == tip.controlId) {
        widget->setToolTip(ToQString(tip.text));
        break;
      }
    }
  }
}

void CQuelmRandomizerView::SaveSettings(SettingsAdapter& settings) const {
  for (size_t k = 0; k < kSettingCount; ++k)
    settings.WriteInt(kSettingsTable[k].name, CheckState(k));
  settings.WriteInt(kRandTypeSetting, m_ui->IDC_COMMON_RANDTYPE->currentIndex());
  settings.WriteInt(kDifficultySetting, m_ui->IDC_COMMON_DIFFICULTY->value());
  settings.Sync();
}

RunOptions CQuelmRandomizerView::GatherRunOptions() const {
  RunOptions options;
  options.seedText = ToStdString(m_ui->IDC_SEED->text());
  options.difficultyIndex = m_ui->IDC_COMMON_DIFFICULTY->value();
  options.randomModeIndex = m_ui->IDC_COMMON_RANDTYPE->currentIndex();
  for (size_t k = 0; k < kSettingCount; ++k)
    options.checks[k] = static_cast<uint8_t>(CheckState(k));
  return options;
}

void CQuelmRandomizerView::ApplyCode(const ParsedCode& code, const QString& codeText) {
  m_ui->IDC_SEED->setText(ToQString(code.seedText));
  m_ui->IDC_COMMON_DIFFICULTY->setValue(code.difficultyIndex);
  m_ui->IDC_COMMON_RANDTYPE->setCurrentIndex(code.randomModeIndex);
  for (size_t k = 0; k < kSettingCount; ++k) SetCheckState(k, code.checks[k]);
  ShowCode(codeText);
}

void CQuelmRandomizerView::ShowCode(const QString& code) {
  m_ui->IDC_CODE->setText(code);
  m_ui->IDC_CODE->setCursorPosition(0);  // a code longer than the box shows its version first
}

void CQuelmRandomizerView::ShowRunResult(const QString& code, const QString& checksumLine) {
  ShowCode(code);
  m_ui->IDC_CHECKSUM->setText(checksumLine);
}

void CQuelmRandomizerView::SetRandomizeEnabled(bool enabled) {
  m_ui->IDC_RANDOMIZE->setEnabled(enabled);
}

int CQuelmRandomizerView::CheckState(size_t entry) const {
  return CheckStateOf(*boxes_[entry]);
}

void CQuelmRandomizerView::SetCheckState(size_t entry, int state) {
  SetCheckStateOf(*boxes_[entry], state);
}

void CQuelmRandomizerView::OnSeedChanged(const QString& text) {
  m_ui->IDC_SEED_STATUS->setText(ToQString(SeedIndication(ToStdString(text))));
}

void CQuelmRandomizerView::UpdateDifficultyLabel() {
  const int position = m_ui->IDC_COMMON_DIFFICULTY->value();
  if (position >= 0 && static_cast<size_t>(position) < kDifficultyNames.size()) {
    m_ui->IDC_DIFFICULTY_LABEL->setText(ToQString(kDifficultyNames[position]));
  }
}

}  // namespace quelm::app
