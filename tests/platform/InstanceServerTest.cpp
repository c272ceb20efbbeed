// The channel between instances: a message reaches the running instance and
// is answered; the socket is private; a crashed instance's socket is taken
// over; bad or slow senders are answered with an error or dropped, and the
// server goes on serving.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <thread>
#include <vector>

#include "platform/InstanceServer.h"
#include "platform/LocalSocket.h"
#include "RunEvents.h"

namespace zelvane {
namespace {

struct Fixture {
    QTemporaryDir dir;  // made 0700
    QString path = dir.filePath(QStringLiteral("zelvane.socket"));
    std::vector<InstanceMessage> got;
    InstanceServer server{path, [this](const InstanceMessage& m) { got.push_back(m); }};
};

// Sends raw bytes from another thread while this one serves; gives the answer.
std::string SendRaw(const QString& path, const std::string& bytes, bool* ok = nullptr) {
    auto answer = std::async(std::launch::async, [&] {
        std::string reply, error;
        const bool sent =
            SendAndReceive(QFile::encodeName(path).toStdString(), bytes, 10000, reply, error);
        return sent ? reply : "FAILED: " + error;
    });
    SpinUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const std::string reply = answer.get();
    if (ok) *ok = reply.rfind("FAILED", 0) != 0;
    return reply;
}

InstanceAnswer Send(const QString& path, const InstanceMessage& m) {
    auto answer = std::async(std::launch::async, [&] { return SendToRunningInstance(path, m); });
    SpinUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return answer.get();
}

TEST(InstanceServer, CommandsReachTheRunningInstance) {
    Fixture f;
    QString error;
    ASSERT_TRUE(f.server.Listen(&error)) << error.toStdString();
    const InstanceMessage sent[] = {{InstanceCommand::Toggle, ""},
                                    {InstanceCommand::Show, ""},
                                    {InstanceCommand::Open, "/home/u/地图.zelv"},
                                    {InstanceCommand::Show, "", "kwin-42_ab.c"},
                                    {InstanceCommand::Open, "/home/u/地图.zelv", "t-2"},
                                    {InstanceCommand::Quit, ""}};
    for (const auto& m : sent) {
        const InstanceAnswer answer = Send(f.path, m);
        EXPECT_TRUE(answer.delivered) << answer.error.toStdString();
    }
    ASSERT_TRUE(SpinUntil([&] { return f.got.size() == std::size(sent); }));
    for (std::size_t i = 0; i < f.got.size(); ++i) EXPECT_EQ(f.got[i], sent[i]);
}

TEST(InstanceServer, SocketIsPrivate) {
    Fixture f;
    ASSERT_TRUE(f.server.Listen());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(f.path).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << st.st_mode;
    // A folder others may enter is refused, by the server and by a sender.
    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0755), 0);
    const QString there = open.filePath(QStringLiteral("zelvane.socket"));
    InstanceServer exposed(there, nullptr);
    QString error;
    EXPECT_FALSE(exposed.Listen(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("open to other users"))) << error.toStdString();
    EXPECT_FALSE(Send(there, {InstanceCommand::Show, ""}).delivered);
}

TEST(InstanceServer, SocketLeftByACrashIsTakenOverButNoOtherFile) {
    Fixture f;
    {
        // A socket bound and never removed, as a killed instance leaves it.
        std::string error;
        UniqueFd stale = ListenAt(QFile::encodeName(f.path).toStdString(), error);
        ASSERT_TRUE(stale) << error;
    }
    QString error;
    ASSERT_TRUE(f.server.Listen(&error)) << error.toStdString();
    EXPECT_TRUE(Send(f.path, {InstanceCommand::Show, ""}).delivered);

    QTemporaryDir other;
    const QString file = other.filePath(QStringLiteral("zelvane.socket"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("keep");
    plain.close();
    InstanceServer refused(file, nullptr);
    EXPECT_FALSE(refused.Listen(&error));
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "keep");
}

TEST(InstanceServer, BadInputIsAnsweredAndDropped) {
    Fixture f;
    ASSERT_TRUE(f.server.Listen());
    struct Case {
        std::string bytes, answer;
    } cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", "zelvane1 error not a message of this program"},
        {"zelvane1 open relative.zelv\n", "zelvane1 error the path to open is not absolute"},
        {"zelvane1 ok\n", "zelvane1 error not a command"},
        {std::string(70000, 'x'), "zelvane1 error message too long"},
    };
    for (const Case& c : cases) EXPECT_EQ(SendRaw(f.path, c.bytes), c.answer);
    // A sender that never finishes its line is dropped unanswered.
    f.server.SetIdleTimeout(200);
    bool ok = true;
    const std::string reply = SendRaw(f.path, "zelvane1 sho", &ok);
    EXPECT_FALSE(ok) << reply;
    EXPECT_NE(reply.find("closed"), std::string::npos) << reply;
    // None of it reached the handler; the server still serves.
    EXPECT_TRUE(Send(f.path, {InstanceCommand::Toggle, ""}).delivered);
    ASSERT_TRUE(SpinUntil([&] { return !f.got.empty(); }));
    ASSERT_EQ(f.got.size(), 1u);
    EXPECT_EQ(f.got[0].command, InstanceCommand::Toggle);
}

// A path that makes the longest line allowed arrives whole over the socket,
// in more than one read; a line one byte longer is refused by the server.
TEST(InstanceServer, TheLongestLineArrivesAndOneByteMoreIsRefused) {
    Fixture f;
    ASSERT_TRUE(f.server.Listen());
    const std::string words = "zelvane1 open ";
    const std::string path = "/" + std::string(kMaxMessageLine - words.size() - 2, 'p');
    ASSERT_EQ(EncodeMessage({InstanceCommand::Open, path}).size(), kMaxMessageLine);
    const InstanceAnswer answer = Send(f.path, {InstanceCommand::Open, path});
    EXPECT_TRUE(answer.delivered) << answer.error.toStdString();
    EXPECT_TRUE(answer.answered);
    ASSERT_TRUE(SpinUntil([&] { return !f.got.empty(); }));
    EXPECT_EQ(f.got[0].argument, path);

    EXPECT_EQ(SendRaw(f.path, words + path + "p\n"), "zelvane1 error message too long");
    const InstanceAnswer longer = Send(f.path, {InstanceCommand::Open, path + "p"});
    EXPECT_FALSE(longer.delivered);  // refused before it is sent
    EXPECT_FALSE(longer.answered);
    EXPECT_EQ(f.got.size(), 1u);
}

TEST(InstanceServer, NoRunningInstanceIsReportedAtOnce) {
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    const InstanceAnswer answer = SendToRunningInstance(
        dir.filePath(QStringLiteral("zelvane.socket")), {InstanceCommand::Show, ""});
    EXPECT_FALSE(answer.delivered);
    EXPECT_FALSE(answer.error.isEmpty());
    EXPECT_LT(t.elapsed(), 1000);
}

}  // namespace
}  // namespace zelvane
