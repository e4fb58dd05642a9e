#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTaskSocket;

// The task upload's wire format (little-endian, texts UTF-32LE, each packet
// a 17-byte header and its data) and the exchange with the support server:
// the task information (command 210), the server's answer, then the whole
// JPEG (211) or the end without a picture (212). The connection is plain TCP,
// unencrypted: the server speaks nothing else.
namespace TaskProtocol {
constexpr uint16_t kPort = 1480;
constexpr uint16_t kTaskInfo = 210;
constexpr uint16_t kPicture = 211;
constexpr uint16_t kNoPicture = 212;
constexpr size_t kHeaderSize = 17;
constexpr size_t kInfoSize = 6661;
// The largest reply data the client takes; longer replies are refused before
// anything is read into memory.
constexpr size_t kReplyCapacity = 4096;
constexpr int kNameChars = 64;
constexpr int kEmailChars = 64;
constexpr int kMessageChars = 1024;
} // namespace TaskProtocol

// The header as read: magic "SENT", command, length, 0, length again, 0.
struct TCP_PACKET {
    char szMagic[4] = {'S', 'E', 'N', 'T'};
    uint16_t nCommand = 0;
    uint32_t nLength = 0;
    uint32_t nLength2 = 0;
};

// The outcome of one upload, as the worker reports it.
enum class TASK_RESULT : int {
    kSent = 0,        // the server accepted the task and got the picture (or the end)
    kNoConnection,    // no address, refused or the time ran out
    kRejected,        // the server answered but did not accept the task
    kBadReply,        // no answer in time, a closed connection or a malformed answer
    kSendFailed,      // writing to the server failed
    kBusy,            // another upload was running; nothing was sent
    kCancelled,       // the program closed during the upload
};

// What the user entered and the picture, all owned by the job.
struct TASK_JOB {
    std::wstring strName;
    std::wstring strEmail;
    std::wstring strMessage;
    std::vector<uint8_t> jpeg;
};

// Where and how patiently the client talks.
struct TASK_SERVER {
    std::string strHost;
    uint16_t nPort = TaskProtocol::kPort;
    int nConnectTimeoutMs = 15000;
    int nIoTimeoutMs = 30000;
};

// The 17-byte header of a packet with data length n.
std::vector<uint8_t> BuildPacketHeader(uint16_t command, uint32_t length);
// The 6661-byte information block; texts are cut to their fields (the last
// code unit stays 0, a cut text ends in "..").
std::vector<uint8_t> BuildTaskInfo(const TASK_JOB& job);
// Header and data in one write. False when the write fails.
bool SendPacket(uint16_t command, const void* data, size_t length, CTaskSocket* socket, int timeoutMs);
// One reply: its header and at most TaskProtocol::kReplyCapacity data bytes
// into data. Returns the bytes received (header and data), or 0 for a wrong
// magic, a length beyond the capacity, a closed connection or a time-out.
unsigned ReceivePacket(CTaskSocket* socket, TCP_PACKET* header, uint8_t* data, int timeoutMs);
// Whether a reply accepts the task: command 210, second length 5 or more and
// a first data word that is not 0.
bool IsAcceptedReply(const TCP_PACKET& header, const uint8_t* data, unsigned received);
// The whole exchange on socket (already made, not yet connected).
TASK_RESULT RunTaskExchange(const TASK_SERVER& server, const TASK_JOB& job, CTaskSocket* socket);
