// What the channel editor's traffic needs of its screen: which channel is listed and whether the
// screen is current, and the list operations a read, a write or a channel command ends in. The
// channel screen implements it on its widgets.
#pragma once

namespace talverin {

class ChannelScreen {
public:
    virtual ~ChannelScreen() = default;

    // The channel being edited (the data store's edit channel, clamped to 0-255).
    virtual int CurrentChannel() const = 0;
    // The screen is the frame's current one (and no popup menu of it is open).
    virtual bool IsViewCurrent() const = 0;
    // Lists the channel from its record, which becomes the current channel.
    virtual void ListChannel(int channel) = 0;
    // Lists the channel; `read` 1 reads it first when it is unread and not changed here.
    virtual void ShowChannel(int channel, int read) = 0;
    // Moves to the channel; `write` 1 writes the current one first when it is not in step.
    virtual void SelectChannel(int channel, int write) = 0;
    // The used rows become the current channel's record (to be written).
    virtual void StoreEdits() = 0;
    // The remaining-lines counter counted afresh and shown.
    virtual void RecountRemaining() = 0;
    // The list's marks or rows changed: it is painted again.
    virtual void RepaintList() = 0;
};

} // namespace talverin
