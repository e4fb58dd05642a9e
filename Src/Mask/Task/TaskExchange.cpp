/*
 * Builds and reads the packets of the upload and runs them in a fixed order: task block, reply,
 * then picture or bare end. Each step starts only if the one before succeeded, and the first
 * failure decides the result. The helpers move numbers byte by byte, since fields such as the one
 * at offset 11 are unaligned.
 */
#include "TaskExchange.h"

#include <algorithm>
#include <cstring>

#include "TaskSocket.h"

namespace {
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would overflow
// at << 24.
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A text into a field of chars UTF-32LE code units, zero-terminated; a
// longer text keeps chars - 3 units and "..".
void PutText(uint8_t* field, int chars, const std::wstring& text)
{
    std::wstring t = text;
    // With 64 units, a text of 70 becomes 61 units and "..", 63 in all. The terminator is not
    // written here: the field must already be zero-filled.
    if (int(t.size()) > chars - 1)
        t = t.substr(0, size_t(chars - 3)) + L"..";
    for (size_t i = 0; i < t.size(); ++i)
        PutU32(field + 4 * i, uint32_t(t[i]));
}
} // namespace

std::vector<uint8_t> BuildPacketHeader(uint16_t command, uint32_t length)
{
    std::vector<uint8_t> header(TaskProtocol::kHeaderSize, 0);
    std::memcpy(header.data(), "SENT", 4);
    // Command 210 gives the bytes D2 00, and length 6661 gives 05 1A 00 00. Byte 10 and the last
    // two bytes keep the 0 of the fill.
    PutU16(&header[4], command);
    PutU32(&header[6], length);
    PutU32(&header[11], length);
    return header;
}

std::vector<uint8_t> BuildTaskInfo(const TASK_JOB& job)
{
    using namespace TaskProtocol;
    std::vector<uint8_t> info(kInfoSize, 0);
    info[0] = 1;
    // The offsets follow from four bytes a unit: 1 + 64 * 4 = 257, 257 + 256 = 513 and 513 + 1024
    // * 4 = 4609. A changed field size moves every later offset.
    PutText(&info[1], kEmailChars, job.strEmail);
    PutText(&info[257], kNameChars, job.strName);
    PutText(&info[513], kMessageChars, job.strMessage);
    PutU32(&info[4609], uint32_t(job.jpeg.size()));
    return info;
}

bool SendPacket(uint16_t command, const void* data, size_t length, CTaskSocket* socket, int timeoutMs)
{
    // Null data is accepted only with length 0, as the end without a picture sends it; the length
    // must fit the 32-bit header field.
    if (!socket || length > UINT32_MAX || (length && !data))
        return false;
    std::vector<uint8_t> packet = BuildPacketHeader(command, uint32_t(length));
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (length)
        packet.insert(packet.end(), bytes, bytes + length);
    return socket->WriteAll(packet.data(), packet.size(), timeoutMs);
}

unsigned ReceivePacket(CTaskSocket* socket, TCP_PACKET* header, uint8_t* data, int timeoutMs)
{
    // The caller's data buffer must hold kReplyCapacity bytes. Header and data are read with a
    // full time-out each.
    uint8_t raw[TaskProtocol::kHeaderSize];
    if (!socket || !header || !data || !socket->ReadAll(raw, sizeof(raw), timeoutMs))
        return 0;
    if (std::memcmp(raw, "SENT", 4) != 0)
        return 0;
    std::memcpy(header->szMagic, raw, 4);
    header->nCommand = GetU16(&raw[4]);
    header->nLength = GetU32(&raw[6]);
    header->nLength2 = GetU32(&raw[11]);
    // The length comes from the peer: refuse what the buffer cannot hold.
    if (header->nLength > TaskProtocol::kReplyCapacity)
        return 0;
    if (header->nLength && !socket->ReadAll(data, header->nLength, timeoutMs))
        return 0;
    // A reply without data returns 17, so 0 remains free to mean failure.
    return unsigned(TaskProtocol::kHeaderSize + header->nLength);
}

bool IsAcceptedReply(const TCP_PACKET& header, const uint8_t* data, unsigned received)
{
    // At least 21 bytes received means the first data word is really there before GetU32 reads it.
    return received >= TaskProtocol::kHeaderSize + 4 && header.nCommand == TaskProtocol::kTaskInfo &&
           header.nLength2 >= 5 && header.nLength >= 4 && GetU32(data) != 0;
}

TASK_RESULT RunTaskExchange(const TASK_SERVER& server, const TASK_JOB& job, CTaskSocket* socket)
{
    if (!socket->Connect(server.strHost, server.nPort, server.nConnectTimeoutMs))
        return TASK_RESULT::kNoConnection;
    const std::vector<uint8_t> info = BuildTaskInfo(job);
    if (!SendPacket(TaskProtocol::kTaskInfo, info.data(), info.size(), socket, server.nIoTimeoutMs))
        return TASK_RESULT::kSendFailed;
    TCP_PACKET header;
    std::vector<uint8_t> reply(TaskProtocol::kReplyCapacity, 0);
    const unsigned received = ReceivePacket(socket, &header, reply.data(), server.nIoTimeoutMs);
    if (received == 0)
        return TASK_RESULT::kBadReply;
    if (!IsAcceptedReply(header, reply.data(), received))
        return TASK_RESULT::kRejected;
    // The whole picture in one packet; without one, the bare end.
    const bool sent = job.jpeg.empty()
                          ? SendPacket(TaskProtocol::kNoPicture, nullptr, 0, socket, server.nIoTimeoutMs)
                          : SendPacket(TaskProtocol::kPicture, job.jpeg.data(), job.jpeg.size(), socket,
                                       server.nIoTimeoutMs);
    // No reply is read after the last packet, so the result rests on the write alone. The earlier
    // returns leave closing to the caller.
    socket->Close();
    return sent ? TASK_RESULT::kSent : TASK_RESULT::kSendFailed;
}
