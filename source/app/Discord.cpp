/*
 * Shows the player's status in the Discord client over its local socket. changePresence only
 * stores the newest status in pending; a background thread calls runCallbacks about every two
 * seconds, which connects when needed, reads replies and sends what is pending once the client has
 * answered READY. ioMutex covers the connection and pendingMutex just the stored status, so
 * setting a status does not wait for socket work. A lost connection is reported and retried on a
 * later pass. DiscordClient::shutdown joins the thread before it closes the connection.
 */
#include "app/Discord.h"

#include <condition_variable>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/Log.h"
#include "util/Json.h"

namespace {

enum Opcode : uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };

std::vector<std::string> socketFolders()
{
    std::vector<std::string> folders;
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            folders.emplace_back(value);
    }
    folders.emplace_back("/tmp");
    return folders;
}

// The string must already hold its opening '{', as back() needs a character; any other last
// character means a member precedes and a comma is due.
void appendMember(std::string& out, const char* key, const std::string& value)
{
    if (out.back() != '{')
        out += ',';
    Json::appendQuoted(out, key);
    out += ':';
    Json::appendQuoted(out, value);
}

void appendMember(std::string& out, const char* key, int64_t value)
{
    if (out.back() != '{')
        out += ',';
    Json::appendQuoted(out, key);
    out += ':';
    out += std::to_string(value);
}

}  // namespace

DiscordIpc::~DiscordIpc()
{
    closeSocket();
}

void DiscordIpc::initialize(std::string id, Handlers h)
{
    std::lock_guard io(ioMutex);
    closed = false;
    applicationId = std::move(id);
    handlers = std::move(h);
}

// Overwrites a status not yet sent, so of several quick changes only the last goes out.
void DiscordIpc::updatePresence(const DiscordPresence& presence)
{
    std::lock_guard lock(pendingMutex);
    pending = presence;
}

void DiscordIpc::shutdown()
{
    std::lock_guard io(ioMutex);
    // Makes later runCallbacks calls return at once instead of connecting again; initialize clears
    // it.
    closed = true;
    if (fd >= 0)
        sendFrame(Close, "{}");
    closeSocket();
}

void DiscordIpc::runCallbacks()
{
    std::lock_guard io(ioMutex);
    if (closed)
        return;
    if (fd < 0)
        tryConnect();
    if (fd < 0)
        return;
    // Reading comes before sending because it is what sets ready, and it may also close the
    // socket, hence the second check of fd. While ready is false, pending is left in place.
    readFrames();
    if (fd < 0 || !ready)
        return;
    // Taking the status out under the lock and writing after it keeps updatePresence from waiting
    // on the socket. The swap leaves pending empty, so a status is not sent again on the next
    // pass.
    std::optional<DiscordPresence> toSend;
    {
        std::lock_guard lock(pendingMutex);
        toSend.swap(pending);
    }
    if (toSend && !sendFrame(Frame, activityCommand(*toSend, static_cast<int>(getpid()), ++nonce)))
        lostConnection(-1, "Could not write to the chat client");
}

// Tries discord-ipc-0 to discord-ipc-9 in each folder and keeps the first socket that accepts. If
// none does, fd stays -1 and the next runCallbacks tries again.
void DiscordIpc::tryConnect()
{
    for (const std::string& folder : socketFolders()) {
        for (int i = 0; i < 10; ++i) {
            std::string path = folder + "/discord-ipc-" + std::to_string(i);
            sockaddr_un address{};
            if (path.size() >= sizeof(address.sun_path))
                continue;
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0)
                return;
            if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                // Non-blocking mode is set only after connect, which can then finish in one call;
                // readFrames relies on it to stop at EAGAIN instead of hanging.
                fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
                fd = s;
                ready = false;
                inbox.clear();
                std::string hello = "{";
                appendMember(hello, "v", 1);
                appendMember(hello, "client_id", applicationId);
                hello += '}';
                if (!sendFrame(Handshake, hello))
                    closeSocket();
                return;
            }
            close(s);
        }
    }
}

void DiscordIpc::closeSocket()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    ready = false;
    // A partial frame from the old connection must not be joined to bytes of a new one.
    inbox.clear();
}

// A frame is an opcode and a payload length, four bytes each with the lowest first, then the
// payload: a length of 300 is written as 2c 01 00 00. False can mean that part of the frame went
// out, which leaves the stream unusable, so the callers close the connection.
bool DiscordIpc::sendFrame(uint32_t opcode, const std::string& payload)
{
    std::string frame(8, '\0');
    uint32_t length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        frame[i] = static_cast<char>((opcode >> (8 * i)) & 0xff);
        frame[4 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    }
    frame += payload;
    size_t sent = 0;
    // The frames are small; a full socket buffer means the chat client stopped reading.
    for (int attempts = 0; sent < frame.size() && attempts < 100; ++attempts) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
        // game.
        ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return sent == frame.size();
}

// First empties the socket into inbox, then takes whole frames from it. The stream has no frame
// borders, so one read may hold several frames or part of one; an unfinished frame stays in inbox
// for the next pass.
void DiscordIpc::readFrames()
{
    char buffer[4096];
    while (fd >= 0) {
        ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            inbox.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            lostConnection(-1, "Pipe closed");
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            lostConnection(-1, std::strerror(errno));
        break;
    }
    while (fd >= 0 && inbox.size() >= 8) {
        auto word = [&](size_t at) {
            uint32_t v = 0;
            // The cast goes through unsigned char, since a signed byte 0x80 would widen to
            // 0xffffff80 and spoil the higher bytes.
            for (int i = 0; i < 4; ++i)
                v |= static_cast<uint32_t>(static_cast<unsigned char>(inbox[at + i])) << (8 * i);
            return v;
        };
        uint32_t opcode = word(0);
        uint32_t length = word(4);
        if (length > 64 * 1024) {
            lostConnection(-1, "Frame too large");
            return;
        }
        if (inbox.size() < 8 + static_cast<size_t>(length))
            break;
        // Copied out and erased first, as handleFrame may empty inbox through lostConnection.
        std::string payload = inbox.substr(8, length);
        inbox.erase(0, 8 + static_cast<size_t>(length));
        handleFrame(opcode, payload);
    }
}

void DiscordIpc::handleFrame(uint32_t opcode, const std::string& payload)
{
    Dynamic message;
    try {
        message = Json::parse(payload);
    } catch (const JsonError&) {
        // Bad JSON becomes an empty record, so the opcode is still handled; a Ping is answered
        // with the raw payload either way.
        message = Dynamic::record();
    }
    switch (opcode) {
    case Frame: {
        std::string evt = message.get("evt").asString();
        if (evt == "READY") {
            ready = true;
            if (handlers.ready)
                handlers.ready();
        } else if (evt == "ERROR") {
            const Dynamic& data = message.get("data");
            if (handlers.errored)
                handlers.errored(data.get("code").asInt(), data.get("message").asString());
        }
        break;
    }
    case Close:
        lostConnection(message.get("code").asInt(), message.get("message").asString());
        break;
    case Ping:
        if (!sendFrame(Pong, payload))
            lostConnection(-1, "Could not write to the chat client");
        break;
    default:
        break;
    }
}

void DiscordIpc::lostConnection(int code, const std::string& message)
{
    closeSocket();
    if (handlers.disconnected)
        handlers.disconnected(code, message);
}

// Builds {"cmd":"SET_ACTIVITY","args":{"pid":42,"activity":{...}},"nonce":"7"}. The parts appended
// by hand can start with a comma because details and cmd always come before them. An end time is
// written only together with a start time.
std::string DiscordIpc::activityCommand(const DiscordPresence& p, int pid, int nonce)
{
    std::string activity = "{";
    appendMember(activity, "details", p.details);
    if (p.state)
        appendMember(activity, "state", *p.state);
    if (p.startTimestamp > 0) {
        std::string times = "{";
        appendMember(times, "start", p.startTimestamp);
        if (p.endTimestamp > 0)
            appendMember(times, "end", p.endTimestamp);
        times += '}';
        activity += ",\"timestamps\":" + times;
    }
    std::string assets = "{";
    appendMember(assets, "large_image", p.largeImageKey);
    appendMember(assets, "large_text", p.largeImageText);
    if (p.smallImageKey)
        appendMember(assets, "small_image", *p.smallImageKey);
    assets += '}';
    activity += ",\"assets\":" + assets + ",\"instance\":false}";

    std::string command = "{";
    appendMember(command, "cmd", std::string("SET_ACTIVITY"));
    command += ",\"args\":{\"pid\":" + std::to_string(pid) + ",\"activity\":" + activity + "}";
    appendMember(command, "nonce", std::to_string(nonce));
    command += '}';
    return command;
}

std::string DiscordClient::applicationId()
{
    if (const char* id = std::getenv("BRINDLEWAVE_DISCORD_APP_ID"); id && *id)
        return id;
    return "1057394726014082211";
}

DiscordIpc& DiscordClient::rpc()
{
    // Never destroyed: the presence thread may still be running while the process exits.
    static DiscordIpc* instance = new DiscordIpc;
    return *instance;
}

void DiscordClient::startLibrary()
{
    rpc().initialize(applicationId(), {onReady, onError, onDisconnected});
}

namespace {

// The presence thread and its stop request. Never destroyed, like the client: a thread that was
// never stopped runs on until the process ends.
struct PresenceLoop
{
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

PresenceLoop& presenceLoop()
{
    static PresenceLoop* loop = new PresenceLoop;
    return *loop;
}

}  // namespace

void DiscordClient::initialize()
{
    // One presence thread per process, however often the game object is made.
    static std::once_flag started;
    // The DiscordClient constructor is the thread's loop, so the thread ends when the constructor
    // returns.
    std::call_once(started, [] { presenceLoop().thread = std::thread([] { DiscordClient client; }); });
    trace("Discord Client initialized");
}

void DiscordClient::shutdown()
{
    // The thread goes first, so that nothing else touches the connection while it closes.
    PresenceLoop& loop = presenceLoop();
    {
        std::lock_guard lock(loop.mutex);
        loop.stopping = true;
    }
    loop.wake.notify_all();
    // A thread cannot join itself, so a call from the presence thread skips the join, as does one
    // made when no thread was started.
    if (loop.thread.joinable() && loop.thread.get_id() != std::this_thread::get_id())
        loop.thread.join();
    rpc().shutdown();
}

DiscordClient::DiscordClient()
{
    trace("Discord Client starting...");
    startLibrary();
    trace("Discord Client started.");
    PresenceLoop& loop = presenceLoop();
    for (;;) {
        rpc().runCallbacks();
        std::unique_lock lock(loop.mutex);
        // The predicate is tested before waiting, so a stop requested during runCallbacks is not
        // missed. The lock is not held during runCallbacks, so shutdown can set the flag
        // meanwhile.
        if (loop.wake.wait_for(lock, std::chrono::seconds(2), [&loop] { return loop.stopping; }))
            break;
    }
}

// Called from readFrames inside runCallbacks, after ready is set, so this status goes out in the
// same pass. It replaces one still pending.
void DiscordClient::onReady()
{
    DiscordPresence presence;
    presence.details = "In the Menus";
    presence.largeImageText = productTitle;
    rpc().updatePresence(presence);
}

void DiscordClient::onError(int code, const std::string& message)
{
    trace("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int code, const std::string& message)
{
    trace("Disconnected! " + std::to_string(code) + " : " + message);
}

// Takes milliseconds and stores whole seconds. With a start, nowMs 1700000000000 and endTimestamp
// 90000 give 1700000000 and 1700000090. Without one, start is 0 and activityCommand leaves out
// both times, even if an end was given.
DiscordPresence DiscordClient::makePresence(const std::string& details, std::optional<std::string> state,
                                            std::optional<std::string> smallImageKey,
                                            bool hasStartTimestamp, double endTimestamp, double nowMs)
{
    double start = hasStartTimestamp ? nowMs : 0;
    double end = 0;
    if (endTimestamp > 0)
        end = start + endTimestamp;
    DiscordPresence presence;
    presence.details = details;
    presence.state = std::move(state);
    presence.largeImageText = productTitle;
    presence.smallImageKey = std::move(smallImageKey);
    presence.startTimestamp = static_cast<int64_t>(start / 1000);
    presence.endTimestamp = static_cast<int64_t>(end / 1000);
    return presence;
}

void DiscordClient::changePresence(const std::string& details, std::optional<std::string> state,
                                   std::optional<std::string> smallImageKey,
                                   std::optional<bool> hasStartTimestamp,
                                   std::optional<double> endTimestamp)
{
    // The wall clock is used rather than a steady one, as the start time is sent as seconds since
    // the Unix epoch.
    double nowMs = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
    rpc().updatePresence(makePresence(details, std::move(state), std::move(smallImageKey),
                                      hasStartTimestamp.value_or(false), endTimestamp.value_or(0),
                                      nowMs));
}
