#include "app/quelm_randomizer_view.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <stdexcept>
#include <string>

#include "app/code_edit.h"
#include "app/option_check_box.h"
#include "app/qt_text.h"
#include "form/form_controls.h"
#include "form/form_model.h"
#include "ui_options_form.h"

namespace quelm::app {

using form::FormModel;

namespace {
// The least height of the scrolling groups: about three rows of boxes stay in view.
constexpr int kScrollMinimumHeight = 90;
// What the scroll area keeps around its contents beyond its frame.
constexpr int kScrollSlack = 20;
}  // namespace

QuelmRandomizerView::QuelmRandomizerView(FormModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_ui(std::make_unique<Ui::OptionsForm>()) {
  m_ui->setupUi(this);
  bindBoxes();
  setTexts();
  setTabOrder();

  QComboBox* combo = m_ui->IDC_COMMON_RANDTYPE;
  for (std::string_view name : kRandomModeNames) combo->addItem(ToQString(name));
  m_ui->IDC_COMMON_DIFFICULTY->setRange(0, kDifficultyCount - 1);
  m_ui->IDC_VERSION->setText(ToQString(FormModel::VersionLabel()));
  sizeForContents();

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
    if (box == nullptr || box->property("controlId").toInt() != form::kSettingControlIds[k]) {
      throw std::logic_error("options form lacks the box " + std::string(entry.name));
    }
    box->setTristate(entry.threeState);
    box->setEnabled(FormModel::BoxEnabled(k));
    box->setClickHandler([this, k] { m_model.ClickBox(k); });
    m_boxes[k] = box;
  }
}

void QuelmRandomizerView::setTexts() {
  for (size_t k = 0; k < kSettingCount; ++k) {
    m_boxes[k]->setText(ToQString(kSettingsTable[k].label));
  }
  for (const form::FormControl& control : form::kFormControls) {
    if (control.text.empty()) continue;
    QWidget* widget = findChild<QWidget*>(ToQString(control.name));
    if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(ToQString(control.text));
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(ToQString(control.text));
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(ToQString(control.text));
  }
  for (QWidget* widget : findChildren<QWidget*>()) {
    const int id = widget->property("controlId").toInt();
    const std::string_view tip = form::ToolTipOf(id);
    if (id != 0 && !tip.empty()) widget->setToolTip(ToQString(tip));
  }
}

void QuelmRandomizerView::setTabOrder() {
  QWidget* previous = nullptr;
  for (int id : form::kTabOrder) {
    QWidget* widget = nullptr;
    for (QWidget* candidate : findChildren<QWidget*>()) {
      if (candidate->property("controlId").toInt() == id) widget = candidate;
    }
    if (widget == nullptr)
      throw std::logic_error("options form lacks control " + std::to_string(id));
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void QuelmRandomizerView::sizeForContents() {
  // The whole code shows in its box: a fixed-pitch font, and room for every character of the
  // longest code (53 characters with the version's four fields).
  QLineEdit* code = m_ui->IDC_CODE;
  code->setFont(CodeFont(code->font()));
  code->setMinimumWidth(WidthForCode(*code));
  // Eight hexadecimal digits and a little air.
  QLineEdit* seed = m_ui->IDC_SEED;
  seed->setMinimumWidth(seed->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
  // The groups scroll up and down only; their width is always shown whole.
  QScrollArea* scroll = m_ui->IDC_SCROLL;
  scroll->setMinimumWidth(m_ui->IDC_SCROLL_CONTENTS->minimumSizeHint().width() +
                          scroll->verticalScrollBar()->sizeHint().width());
  scroll->setMinimumHeight(kScrollMinimumHeight);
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

void QuelmRandomizerView::focusFirstControl() {
  for (int id : form::kTabOrder) {
    for (QWidget* widget : findChildren<QWidget*>()) {
      if (widget->property("controlId").toInt() == id && widget->isEnabled() &&
          widget->focusPolicy() != Qt::NoFocus) {
        widget->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
  }
}

QSize QuelmRandomizerView::sizeHint() const {
  // A scroll area asks for less than its contents; the form asks for all of them, so a screen
  // that is large enough shows everything without scrolling.
  QSize hint = QWidget::sizeHint();
  const int missing = m_ui->IDC_SCROLL_CONTENTS->sizeHint().height() -
                      m_ui->IDC_SCROLL->sizeHint().height() + 2 * m_ui->IDC_SCROLL->frameWidth() +
                      kScrollSlack;
  if (missing > 0) hint.rheight() += missing;
  return hint;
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
