/*
 * Places the terminal window by default and turns the bar layout into base64 text and back.
 */
#include "frame/FramePlacement.h"

#include <QByteArray>

#include <algorithm>

namespace talverin {

QRect DefaultTerminalWindowRect(const QRect& frame, int virtualRight, int width)
{
    // For example, frame left 100, width 800, virtualRight 1920 and width 180 give min(900, 1560)
    // = 900. A frame ending at 1900 is pulled back to 1560.
    const int left = std::min(frame.left() + frame.width(), virtualRight - 2 * width);
    return QRect(left, frame.top(), width, frame.height());
}

std::string EncodeBarState(const QByteArray& state)
{
    return state.toBase64().toStdString();
}

std::optional<QByteArray> DecodeBarState(const std::string& text)
{
    // Empty text, text that is not valid base64, and text that decodes to nothing all count as no
    // saved state.
    if (text.empty())
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace talverin
