// Wendrel's tray offscreen: the menu's texts and no icon, Quit ending the
// loop with 0, the kill message (and no other) and a stop signal ending it,
// and the About dialog's texts and picture.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <filesystem>

#include "WendrelAboutDialog.h"
#include "workstation/tray/WendrelTray.h"
#include "workstation/tray/tests/TrayTestApplication.h"

namespace {

// A datagram socket pair standing for the program's message socket.
class MessagePair {
public:
    MessagePair() { ok_ = socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends_) == 0; }
    ~MessagePair()
    {
        for (int end : ends_) {
            if (end >= 0)
                close(end);
        }
    }
    MessagePair(const MessagePair&) = delete;
    MessagePair& operator=(const MessagePair&) = delete;

    bool Ok() const { return ok_; }
    int Reader() const { return ends_[0]; }
    bool Send(const std::string& text) { return send(ends_[1], text.data(), text.size(), 0) >= 0; }
    std::string Receive()
    {
        char buffer[64];
        const ssize_t got = recv(ends_[0], buffer, sizeof buffer, MSG_DONTWAIT);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }

private:
    int ends_[2] = {-1, -1};
    bool ok_ = false;
};

TEST(WendrelTray, TheMenuHasQuitASeparatorAndAboutAndOffscreenThereIsNoIcon)
{
    WendrelTray tray;
    const QList<QAction*> actions = tray.Menu().actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Quit");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "About Wendrel Service...");
    EXPECT_FALSE(tray.HasIcon());
    EXPECT_STREQ(WendrelTray::kTip, "Wendrel service\nRight click for options...");
    EXPECT_FALSE(ShowWendrelAlert("no screen: nothing shown"));
}

TEST(WendrelTray, QuitEndsTheLoopWithZero)
{
    WendrelTray tray;
    bool asked = false;
    QTimer::singleShot(0, &tray.QuitAction(), &QAction::trigger);
    EXPECT_EQ(tray.Run(
                  -1, [&] { return asked = true; }, -1),
              0);
    EXPECT_FALSE(asked);
}

TEST(WendrelTray, OnlyTheKillMessageEndsTheLoop)
{
    MessagePair messages;
    ASSERT_TRUE(messages.Ok());
    std::vector<std::string> read;
    ASSERT_TRUE(messages.Send("HELLO"));
    ASSERT_TRUE(messages.Send("KILL_RAZEV_APPLICATIONS"));
    WendrelTray tray;
    const int code = tray.Run(
        messages.Reader(),
        [&] {
            read.push_back(messages.Receive());
            return read.back() == "KILL_RAZEV_APPLICATIONS";
        },
        -1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read, (std::vector<std::string>{"HELLO", "KILL_RAZEV_APPLICATIONS"}));
}

TEST(WendrelTray, AStopSignalEndsTheLoop)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(write(ends[1], "s", 1), 1);
    WendrelTray tray;
    EXPECT_EQ(tray.Run(
                  -1, [] { return false; }, ends[0]),
              0);
    close(ends[0]);
    close(ends[1]);
}

TEST(WendrelAboutDialog, AboutShowsTheNameAndTheVersionWithTheBuildLabel)
{
    WendrelTray tray;
    QStringList texts;
    QString caption;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        caption = dialog->windowTitle();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        dialog->accept();
        closed = true;
    });
    tray.AboutAction().trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(caption, "About");
    EXPECT_TRUE(texts.contains("RAZEV Client Monitoring Service"));
    EXPECT_TRUE(texts.contains("Version Info:"));
    ASSERT_TRUE(texts.contains(WendrelAboutDialog::VersionText()));
    EXPECT_TRUE(WendrelAboutDialog::VersionText().startsWith("3.0.0.6865161 (Linux"));
    EXPECT_TRUE(WendrelAboutDialog::VersionText().endsWith(")"));
}

TEST(WendrelAboutDialog, ItsPictureIsSaved)
{
    WendrelAboutDialog dialog;
    dialog.show();
    const std::filesystem::path file = std::filesystem::current_path() / "WendrelAbout.png";
    ASSERT_TRUE(dialog.grab().save(QString::fromStdString(file.string())));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

}  // namespace
