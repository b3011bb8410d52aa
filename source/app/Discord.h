#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// Chat presence: what the player is doing, shown by the local chat client.
//
// `DiscordIpc` is a small client of the chat client's local IPC protocol (a Unix socket named
// "discord-ipc-N" in the runtime or temporary folder; frames of a little-endian 32-bit opcode and
// length followed by JSON). It never blocks the game: when no chat client runs, every call
// succeeds and does nothing.

struct DiscordPresence
{
    std::string details;
    std::optional<std::string> state;
    std::string largeImageKey = "icon";
    std::string largeImageText;
    std::optional<std::string> smallImageKey;
    // Whole seconds since 1970, 0 for none.
    int64_t startTimestamp = 0;
    int64_t endTimestamp = 0;
};

class DiscordIpc
{
public:
    struct Handlers
    {
        std::function<void()> ready;
        std::function<void(int code, const std::string& message)> errored;
        std::function<void(int code, const std::string& message)> disconnected;
    };

    ~DiscordIpc();

    void initialize(std::string applicationId, Handlers handlers);
    // Connects when not connected, handles what the chat client sent (handlers run here, on the
    // calling thread) and sends the latest presence once the connection is ready.
    void runCallbacks();
    // Thread-safe; the presence is sent by the next runCallbacks.
    void updatePresence(const DiscordPresence& presence);
    // Says goodbye and closes the connection; runCallbacks then does nothing (no reconnect)
    // until the next initialize.
    void shutdown();

    bool connected() const { return fd >= 0; }

    // The SET_ACTIVITY command for `presence`. The end time is sent only together with a start
    // time: on its own the chat client would read a duration as an absolute time.
    static std::string activityCommand(const DiscordPresence& presence, int pid, int nonce);

private:
    void tryConnect();
    void closeSocket();
    bool sendFrame(uint32_t opcode, const std::string& payload);
    void readFrames();
    void handleFrame(uint32_t opcode, const std::string& payload);
    void lostConnection(int code, const std::string& message);

    std::string applicationId;
    Handlers handlers;
    // The socket, the inbox and the ready flag belong to whoever holds ioMutex.
    std::mutex ioMutex;
    int fd = -1;
    bool ready = false;
    bool closed = false;
    std::string inbox;
    int nonce = 0;

    std::mutex pendingMutex;
    std::optional<DiscordPresence> pending;
};

class DiscordClient
{
public:
    // The chat client's application identifier (a decimal number as text). The environment
    // variable BRINDLEWAVE_DISCORD_APP_ID overrides it.
    static std::string applicationId();
    // Sent as the large image's text: the product title.
    static inline const std::string productTitle = "Brindlewave: Vessa Week";

    // Starts the presence thread and returns at once.
    static void initialize();
    // Stops the presence thread and waits for it, then shuts the connection down.
    static void shutdown();

    // `endTimestamp` is a duration in milliseconds; it becomes absolute only with a start time.
    static void changePresence(const std::string& details, std::optional<std::string> state,
                               std::optional<std::string> smallImageKey = std::nullopt,
                               std::optional<bool> hasStartTimestamp = std::nullopt,
                               std::optional<double> endTimestamp = std::nullopt);

    // The presence record changePresence sends, for a given current time in milliseconds.
    static DiscordPresence makePresence(const std::string& details, std::optional<std::string> state,
                                        std::optional<std::string> smallImageKey,
                                        bool hasStartTimestamp, double endTimestamp, double nowMs);

    // Hands the application id and the handlers to the IPC client without starting the thread,
    // so that a caller can drive runCallbacks itself.
    static void startLibrary();
    static DiscordIpc& rpc();

    static void onReady();
    static void onError(int code, const std::string& message);
    static void onDisconnected(int code, const std::string& message);

    // Runs the callback loop on the presence thread until shutdown.
    DiscordClient();
};
