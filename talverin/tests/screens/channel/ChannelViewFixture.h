// The channel editor on the sample unit's store, with a main window, scripted boxes and recorded
// beeps; the screen is current as the frame would make it.
#pragma once

#include "common/AppMessages.h"
#include "common/WidgetHelpers.h"
#include "screens/channel/CViewChannel.h"
#include "screens/channel/ChannelListView.h"

#include <model/CommandSupport.h>
#include <model/DataFile.h>
#include <platform/message_box.h>
#include <platform/qt/keyboard_hook.h>
#include <platform/qt/pump.h>
#include <platform/qt/window_bridge.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Loads the sample unit and sets up a main window whose bridge records messages. The channel view
// is built with host callbacks that go to fixture fields.
struct ChannelViewFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(store.LoadDefinition(std::string(TALVERIN_SAMPLE_DATA_DIR) + "/unit/kvx100.ini"), 1);
        // Every message's id and wparam are recorded. A status-text record with null text is
        // recorded as "(idle)".
        mainBridge = std::make_unique<plat::qt::WindowBridge>(
            &main, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                mainMessages.push_back({m, w});
                if (m == talverin::WM_SET_STATUS_TEXT) {
                    const auto* record = reinterpret_cast<const talverin::StatusTextRecord*>(l);
                    statusTexts.push_back(record->text ? record->text : "(idle)");
                }
                return plat::LRESULT{0};
            });
        // The model sends its messages to the bridge's window handle. This is reset in TearDown
        // after the view is gone.
        model::SetMainWindow(mainBridge->hwnd());
        talverin::ChannelViewHost host;
        host.isDocumentModified = [this] { return documentModified; };
        host.setDocumentModified = [this](bool m) { documentModified = m; };
        host.showHelp = [this](const QString& page, const QString& anchor) { help = page + "#" + anchor; };
        view = new talverin::CViewChannel(store, host);
        main.setCentralWidget(view);
        main.resize(700, 500);
        main.show();
        // Making the main window active lets focus and key handling work offscreen.
        QApplication::setActiveWindow(&main);
    }
    void TearDown() override
    {
        // The view is deleted before main, which owns it as its central widget. Deleting it
        // detaches it from main, so it is not deleted twice.
        delete view;
        model::SetMainWindow(nullptr);
    }
    // Lines as the store keeps them (command TAB data TAB).
    void setChannel(int channel, std::vector<std::string> lines, int writeState = 0)
    {
        model::CChannelProgram* p = store.GetChannelProgram(channel);
        p->Clear();
        for (auto& l : lines)
            p->AddLine(l);
        // The line count marks the channel as read, and writeState goes into m_currentLine, where
        // 0 means nothing to write.
        p->m_lineCount = static_cast<int>(lines.size());
        p->m_currentLine = writeState;
    }
    // Makes all 256 channels read and empty, so the line tally is complete.
    void readAll() // every channel known and empty
    {
        for (int ch = 0; ch < 256; ++ch)
            setChannel(ch, {});
    }
    // A key as the keyboard hook offers it to the screen (the focus widget as target).
    bool key(plat::UINT vk, Qt::KeyboardModifiers modifiers = {})
    {
        // The key goes to the focused widget, and the result tells whether the view's hook took
        // it.
        plat::qt::KeyInput k;
        k.vk = vk;
        k.modifiers = modifiers;
        k.target = QApplication::focusWidget();
        return view->HandleHookKey(k);
    }
    std::string rows() const
    {
        // Uses the same "command/data" form, with "!" for rejected rows, as the core test's cells
        // helper.
        std::string out;
        for (const auto& r : view->Core().rows().rows())
            out += r.command + "/" + r.data + (r.rejected ? "!" : "") + " ";
        return out;
    }

    model::CDataFile store;
    QMainWindow main;
    std::unique_ptr<plat::qt::WindowBridge> mainBridge;
    std::vector<std::pair<plat::UINT, plat::WPARAM>> mainMessages;
    std::vector<std::string> statusTexts;
    talverin::CViewChannel* view = nullptr;
    plat::ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is destroyed first and boxes outlives every box it answers.
    plat::ScopedMessageBoxService scopedBoxes{boxes};
    plat::ScopedBeepRecorder beeps;
    bool documentModified = false;
    QString help;
};
