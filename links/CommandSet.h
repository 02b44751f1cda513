#pragma once

// The instrument's line protocol as the links use it. Every command is one line; the
// instrument acknowledges it with a line that holds "#ACK#" and the command.
namespace command {

inline constexpr char kAckMarker[] = "#ACK#";

inline constexpr char kReset[] = "*RST";
inline constexpr char kHandshake[] = "HANDSHAKE";
inline constexpr char kHardwareVersion[] = "VER:HW?";
inline constexpr char kSoftwareVersion[] = "VER:SW?";
inline constexpr char kFpgaVersion[] = "VER:FPGA?";
inline constexpr char kCalibrationDate[] = "CAL:DATE?";
inline constexpr char kSerialNumber[] = "SERIAL:READ?";
inline constexpr char kIsAlive[] = "IS_ALIVE";
inline constexpr char kVoltageFactor[] = "gen:gainx=%f";
inline constexpr char kVoltageFactorKey[] = "gen:gainx=";
inline constexpr char kDefineBand[] =
    "DEFPARAMS:STARTF=%f,STOPF=%f,DP=%d,MINITIME=%f,MINICYCLES=%f,MINSKIPTIME=%f,MINSKIPCYCLES=%f,LIN=%d,BAND=%d";
inline constexpr char kTrigger[] = "TRIG:STARTB=0,STOPB=%d";
inline constexpr char kDataCount[] = "DATA:COUNT?";
inline constexpr char kDataRead[] = "DATA:READ?CHANNEL0,CHANNEL1,CHANNEL2,PHASE0,PHASE1,PHASE2";

// The port search's probe: the command and the one reply that marks the instrument.
inline constexpr char kProbeReply[] = "#ACK#*RST";

// Time-outs in milliseconds.
inline constexpr int kResetTimeout = 2000;
inline constexpr int kHandshakeTimeout = 1000;
inline constexpr int kQueryTimeout = 10000;
inline constexpr int kIsAliveTimeout = 1000;
inline constexpr int kVoltageFactorTimeout = 1000;
inline constexpr int kBandTimeout = 10000;
inline constexpr int kWriteTimeout = 1000;
inline constexpr int kProbeWriteTimeout = 100;
inline constexpr int kProbeReplyTimeout = 500;

// A received byte as the links keep it: bytes that are neither printable nor white space in the
// C locale (bytes of 0x80 and above included) become ".".
inline char16_t receivedCharacter(unsigned char byte)
{
    const bool printable = byte >= 0x20 && byte < 0x7F;
    const bool whiteSpace = byte >= 0x09 && byte <= 0x0D;
    return printable || whiteSpace ? char16_t(byte) : u'.';
}

} // namespace command
