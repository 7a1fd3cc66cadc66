/*
 * A floating column of step buttons that sits beside a cell editor. SetParam takes a parameter
 * record, writes its step captions on every button except Reset, and enables Reset as
 * StepResetEnabled decides. A click, or press() from the keyboard, sends WM_PRESET_STEP to the
 * owner window with the button index as WPARAM and the record pointer as LPARAM. The panel never
 * takes focus, so the editor beside it keeps the keyboard.
 */
#include "screens/channel/CPresetStepDlg.h"

#include "common/AppMessages.h"

#include "screens/channel/ChannelStep.h"

#include <model/ZRParamData.h>
#include <platform/messages.h>
#include <platform/qt/dialog_units.h>

#include <QPushButton>

namespace talverin {

namespace {

// Template layout in dialog units: buttons 30 x 11, no gaps.
constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 11;

// Captions shown until SetParam runs; only Reset keeps its caption after SetParam, so only Reset
// is marked for translation.
const char* const kTemplateCaptions[] = {"-100", "-10", "-1",  QT_TRANSLATE_NOOP("talverin::CPresetStepDlg", "Reset"),
                                         "+1",   "+10", "+100"};

} // namespace

CPresetStepDlg::CPresetStepDlg(plat::HWND owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QString::number(kDialogId));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    for (int index = 0; index < kStepButtonCount; ++index) {
        auto* b = new QPushButton(tr(kTemplateCaptions[index]), this);
        b->setObjectName(QString::number(kFirstButton + index));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        // Top to bottom: 2006 first.
        const int slot = kStepButtonCount - 1 - index;
        // The index runs bottom to top: index 0 gets the last slot, the lowest one, and the
        // highest index sits at y 0.
        b->setGeometry(plat::qt::MapDialogRect(QRect(0, slot * kButtonHeight, kButtonWidth, kButtonHeight), font()));
        // The index is captured by value, so each button reports its own position in the caption
        // table.
        connect(b, &QPushButton::clicked, this, [this, index] { onButton(index); });
        m_buttons[static_cast<std::size_t>(index)] = b;
    }
    // One button wide and kStepButtonCount buttons high, so the panel exactly encloses the
    // geometry set above.
    resize(plat::qt::MapDialogRect(QRect(0, 0, kButtonWidth, kButtonHeight * kStepButtonCount), font()).size());
    // Stays hidden until the owner shows it.
    hide();
}

void CPresetStepDlg::SetParam(model::CZRParamData* record)
{
    // A null record is stored as well: captions and Reset keep their last state, and later clicks
    // send a null LPARAM.
    m_record = record;
    if (!record)
        return;
    const auto captions = StepCaptions(*record);
    for (int index = 0; index < kStepButtonCount; ++index) {
        if (index != kStepReset)
            m_buttons[static_cast<std::size_t>(index)]->setText(
                QString::fromStdString(captions[static_cast<std::size_t>(index)]));
    }
    m_buttons[kStepReset]->setEnabled(StepResetEnabled(*record));
}

QPushButton* CPresetStepDlg::button(int index) const
{
    // Out-of-range indexes give nullptr, which press() ignores.
    return index >= 0 && index < kStepButtonCount ? m_buttons[static_cast<std::size_t>(index)] : nullptr;
}

void CPresetStepDlg::press(int index)
{
    // A disabled button is not clicked, so keyboard presses obey the same Reset enabling as the
    // mouse.
    if (QPushButton* b = button(index); b && b->isEnabled())
        b->click();
}

void CPresetStepDlg::onButton(int index)
{
    // The raw record pointer travels in LPARAM; the receiver has to check it still names a live
    // record before use.
    plat::SendMessage(m_owner, WM_PRESET_STEP, static_cast<plat::WPARAM>(index),
                      reinterpret_cast<plat::LPARAM>(m_record));
}

} // namespace talverin
