/*
 * Enforces the typed-input rules on a QLineEdit. Key presses, pastes and plain input-method
 * commits are all routed through insertTyped, which upper-cases the text and cuts it to the room
 * left under kTypedLimit. Keys that are not printable, or that carry Control or Meta, go to
 * QLineEdit unchanged.
 */
#include "PinEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace ctl::zrcn2 {

PinEdit::PinEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

int PinEdit::roomLeft() const
{
    // The selection counts as free room because insert replaces it. For example, 60 characters
    // with 5 selected leave 9; a text already past the limit leaves 0.
    return std::max(0, kTypedLimit - static_cast<int>(text().size()) + static_cast<int>(selectedText().size()));
}

void PinEdit::insertTyped(const QString& typed)
{
    const QString upper = typed.toUpper();
    insert(upper.left(roomLeft()));
}

void PinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            insertTyped(QGuiApplication::clipboard()->text().remove(QLatin1Char('\n')).remove(QLatin1Char('\r')));
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable =
        !typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable && !isReadOnly()) {
        insertTyped(typed);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only a plain commit is taken over. Composition in progress or a replacing commit is left to
    // QLineEdit's own handling.
    if (!event->commitString().isEmpty() && event->preeditString().isEmpty() && event->replacementLength() == 0) {
        insertTyped(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace ctl::zrcn2
