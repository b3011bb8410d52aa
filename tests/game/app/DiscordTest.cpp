/*
 * Checks how a presence is built, written as a JSON command and carried over a local socket to a
 * chat client. FakeChatClient listens in a temporary folder and points XDG_RUNTIME_DIR at it, so
 * it must exist before the client starts looking. The client side connects, reads and sends inside
 * runCallbacks, called by the test itself or by the presence thread. Each frame is an eight-byte
 * header, opcode then payload length with the low byte first, followed by the JSON text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/Discord.h"
#include "core/Log.h"
#include "util/Json.h"

namespace {

// The duration goes in as milliseconds; the two expected timestamps are whole seconds.
struct PresenceCase
{
    bool hasStart;
    double endMs;
    int64_t start;
    int64_t end;
};

TEST(DiscordPresence, TimesFollowTheStartFlag)
{
    const double now = 1798675200123.0;  // far enough from 1970 that 32 bits would not do in ms
    // With the start flag, 1798675200123 ms becomes 1798675200 s and the end is (1798675200123 +
    // 90000) / 1000 = 1798675290. Without it the end is the bare duration, 90. A zero duration
    // leaves the end at 0 even when there is a start.
    const PresenceCase cases[] = {
        {false, 0, 0, 0},
        {true, 90000, 1798675200, 1798675290},
        {false, 90000, 0, 90},
        {true, 0, 1798675200, 0},
    };
    for (const auto& c : cases) {
        DiscordPresence p = DiscordClient::makePresence("Song", std::nullopt, std::nullopt, c.hasStart, c.endMs, now);
        EXPECT_EQ(p.startTimestamp, c.start) << c.hasStart << " " << c.endMs;
        EXPECT_EQ(p.endTimestamp, c.end) << c.hasStart << " " << c.endMs;
        EXPECT_EQ(p.largeImageKey, "icon");
        EXPECT_EQ(p.largeImageText, DiscordClient::productTitle);
    }
}

TEST(DiscordPresence, CommandLeavesOutWhatIsNotThere)
{
    DiscordPresence p = DiscordClient::makePresence("Song", std::nullopt, std::nullopt, false, 90000, 5e12);
    // The 42 comes back as the pid and the 7 as the nonce, which travels as a string.
    Dynamic cmd = Json::parse(DiscordIpc::activityCommand(p, 42, 7));
    EXPECT_EQ(cmd.get("cmd").asString(), "SET_ACTIVITY");
    EXPECT_EQ(cmd.get("nonce").asString(), "7");
    const Dynamic& activity = cmd.get("args").get("activity");
    EXPECT_EQ(cmd.get("args").get("pid").asInt(), 42);
    EXPECT_EQ(activity.get("details").asString(), "Song");
    // An absent state or small image drops its key altogether instead of sending an empty value.
    EXPECT_FALSE(activity.has("state"));
    // A lone duration is not an absolute end time: nothing is sent.
    EXPECT_FALSE(activity.has("timestamps"));
    EXPECT_FALSE(activity.get("assets").has("small_image"));
}

// A chat client stand-in listening where the client looks for one.
class FakeChatClient
{
public:
    FakeChatClient()
    {
        // The process id in the name keeps test processes that run side by side out of each
        // other's socket folder.
        folder = std::filesystem::temp_directory_path() / ("bw-ipc-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = (folder / "discord-ipc-0").string();
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // Once the socket listens, the kernel completes a connect without waiting for accept. That
        // lets a single-threaded test call runCallbacks first and acceptClient afterwards.
        EXPECT_EQ(listen(listener, 1), 0);
    }
    ~FakeChatClient()
    {
        // The peer stays -1 when no client was accepted. Closing the listener does not delete its
        // socket file; remove_all does that.
        if (peer >= 0)
            close(peer);
        close(listener);
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(folder);
    }
    void acceptClient() { peer = accept(listener, nullptr, nullptr); }

    // Reads one frame (blocking).
    std::pair<uint32_t, Dynamic> readFrame()
    {
        unsigned char header[8];
        readAll(header, 8);
        // The top byte is widened before the shift, since a value of 128 or more shifted by 24
        // does not fit a signed int. Header bytes 2, 1, 0, 0 give 2 + 256 = 258.
        uint32_t op = header[0] | header[1] << 8 | header[2] << 16 | uint32_t(header[3]) << 24;
        uint32_t len = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
        std::string payload(len, '\0');
        readAll(payload.data(), len);
        return {op, Json::parse(payload)};
    }
    void sendFrame(uint32_t op, const std::string& json)
    {
        std::string frame(8, '\0');
        // Low byte first, as readFrame expects: a payload of 300 bytes is written as 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i) {
            frame[i] = char((op >> (8 * i)) & 0xff);
            frame[4 + i] = char((json.size() >> (8 * i)) & 0xff);
        }
        frame += json;
        ASSERT_EQ(write(peer, frame.data(), frame.size()), ssize_t(frame.size()));
    }

private:
    // A stream socket may hand over a frame in pieces, so this reads on until n bytes are in. A
    // closed connection gives 0 and fails the assertion instead of looping forever. It returns
    // void because ASSERT_GT can only be used in such a function.
    void readAll(void* out, size_t n)
    {
        size_t got = 0;
        while (got < n) {
            ssize_t r = read(peer, static_cast<char*>(out) + got, n - got);
            ASSERT_GT(r, 0);
            got += size_t(r);
        }
    }
    std::filesystem::path folder;
    int listener = -1;
    int peer = -1;
};

TEST(DiscordIpc, HandshakeReadyPresenceAndClose)
{
    FakeChatClient chat;
    TraceCapture traces;
    // Set before startLibrary; the same text must come back as client_id in the handshake.
    setenv("BRINDLEWAVE_DISCORD_APP_ID", "123456", 1);
    DiscordClient::startLibrary();
    DiscordIpc& rpc = DiscordClient::rpc();

    // This one call connects and sends the handshake, which waits in the socket buffer until the
    // fake accepts and reads it.
    rpc.runCallbacks();
    ASSERT_TRUE(rpc.connected());
    chat.acceptClient();
    auto [op, hello] = chat.readFrame();
    EXPECT_EQ(op, 0u);
    EXPECT_EQ(hello.get("client_id").asString(), "123456");
    EXPECT_EQ(hello.get("v").asInt(), 1);

    // Ready: the first presence says the player is in the menus.
    chat.sendFrame(1, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})");
    // The READY frame is already waiting, so this call both takes it in and sends the first
    // presence. Without that presence the next readFrame would block.
    rpc.runCallbacks();
    auto [op2, first] = chat.readFrame();
    EXPECT_EQ(op2, 1u);
    EXPECT_EQ(first.get("args").get("activity").get("details").asString(), "In the Menus");
    EXPECT_EQ(first.get("args").get("activity").get("assets").get("large_image").asString(), "icon");

    DiscordClient::changePresence("Tutorial (Hard)", std::string("Paused - "), std::string("bf"), true, 90000.0);
    rpc.runCallbacks();
    auto [op3, second] = chat.readFrame();
    const Dynamic& activity = second.get("args").get("activity");
    EXPECT_EQ(activity.get("state").asString(), "Paused - ");
    EXPECT_EQ(activity.get("assets").get("small_image").asString(), "bf");
    double start = activity.get("timestamps").get("start").asFloat();
    double end = activity.get("timestamps").get("end").asFloat();
    // The start comes from the real clock, so only a lower bound can be checked; the distance to
    // the end is exact, 90000 ms being 90 s.
    EXPECT_GT(start, 1.6e9);
    EXPECT_EQ(end - start, 90);

    // Opcode 2 closes the connection, and its code and message end up in the trace.
    chat.sendFrame(2, R"({"code":1000,"message":"bye"})");
    rpc.runCallbacks();
    EXPECT_FALSE(rpc.connected());
    EXPECT_TRUE(traces.contains("Disconnected! 1000 : bye"));
    unsetenv("BRINDLEWAVE_DISCORD_APP_ID");
}

// The presence thread stops and is waited for before the connection closes; after that nothing
// connects again, even with a chat client listening.
TEST(DiscordIpc, ShutdownStopsThePresenceThreadAndNeverReconnects)
{
    // Built before initialize so that the socket and the environment variable are in place before
    // the presence thread looks for them. Its destructor changes the environment again, which is
    // why the thread has to be finished by then.
    FakeChatClient chat;
    TraceCapture traces;
    DiscordClient::initialize();
    chat.acceptClient();  // the presence thread connects
    EXPECT_EQ(chat.readFrame().first, 0u);
    DiscordClient::shutdown();
    // The bytes stay readable after the other side has closed. The fake never sent READY, so the
    // goodbye directly follows the handshake.
    EXPECT_EQ(chat.readFrame().first, 2u);  // goodbye
    EXPECT_FALSE(DiscordClient::rpc().connected());
    DiscordClient::rpc().runCallbacks();
    EXPECT_FALSE(DiscordClient::rpc().connected());
}

TEST(DiscordIpc, NoChatClientMeansNothingHappens)
{
    auto folder = std::filesystem::temp_directory_path() / ("bw-empty-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
    DiscordIpc rpc;
    rpc.initialize("1", {});
    // Updating a presence with no connection open has to be harmless.
    rpc.updatePresence({});
    rpc.runCallbacks();
    // /tmp is searched too; a machine running a chat client there would connect.
    EXPECT_FALSE(rpc.connected());
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

}  // namespace
