#include "screens/channel/CViewChannel.h"

#include "common/CommandIds.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenRegistry.h"

#include <QCoreApplication>

namespace talverin {

void RegisterChannelScreen(ScreenHost& host)
{
    ScreenHost* const f = &host;
    // The screen lives in the frame's stack: the frame outlives it. It alone writes its pending
    // changes back when the program is about to close, so that the save question can name what did
    // not reach the driver. Its rejected lines may keep it current on a switch; before a save its
    // open edit is stored first, as a line that does not check drops the save before the I/O
    // editor's rows are stored. A dropped file is imported as channel programs.
    host.Screens().Register(
        {VIEW_CHANNEL,
         QCoreApplication::translate("CTalverinApp", "Edit channel programs"),
         ID_VIEW_CHANNEL,
         LineMode::Command,
         [f](QWidget* parent) -> CViewBase* {
             ChannelViewHost channelHost;
             channelHost.isDocumentModified = [f] { return f->IsDocumentModified(); };
             channelHost.setDocumentModified = [f](bool modified) { f->SetDocumentModified(modified); };
             channelHost.showHelp = [f](const QString& page, const QString& anchor) { f->ShowHelp(page, anchor); };
             return new CViewChannel(f->Store(), std::move(channelHost), parent);
         },
         {.notices = kLineNotices.With(ScreenNotice::CloseRequest),
          .noticeOrder = 40,
          .mayVeto = true,
          .collectOrder = 1,
          .takesDrops = true}});
    // Its screen command 32778 (Ctrl+4) is the frame's.
}

} // namespace talverin
