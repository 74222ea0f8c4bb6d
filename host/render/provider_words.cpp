/*
 * Translates a text if it is on a fixed list of English words, and otherwise returns it as it
 * came, only widened. A number at the end is cut off before the lookup and put back after the
 * translation, so that one entry serves for a whole series of numbered items. The list is constant
 * and nothing is kept between calls.
 */
#include "host/render/provider_words.h"

#include <algorithm>

#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

// Abbreviations that are the same everywhere, such as "NVMe", need no entry.
constexpr std::wstring_view kProviderWords[] = {
    // Details of the machine.
    N_(L"Enabled"), N_(L"Disabled"), N_(L"Normal"), N_(L"Service Recommended"), N_(L"AC Power"), N_(L"Battery"),
    N_(L"Kernel bugcheck"), N_(L"Unexpected shutdown (power loss or system crash)"), N_(L"User shutdown or restart"),
    N_(L"Windows processor power management"), N_(L"High performance"), N_(L"Power saver"), N_(L"Balanced"),
    N_(L"Windows power plan"), N_(L"Custom"), N_(L"Proprietary"), N_(L"Row of chips"), N_(L"Mixed"), N_(L"Virtual"),
    N_(L"Wi-Fi"), N_(L"Tunnel"), N_(L"Cellular"), N_(L"Combined"),
    // Devices.
    N_(L"Memory"), N_(L"CPU Package"), N_(L"CPU Package 0 (system totals)"), N_(L"Physical Disk"),
    N_(L"ACPI Thermal Zone"), N_(L"ACPI Thermal Zones"), N_(L"Intel Dynamic Tuning Sensors"),
    N_(L"Intel Dynamic Tuning sensor"), N_(L"GPU adapter"), N_(L"NPU adapter"),
    // GPU engines.
    N_(L"Copy"), N_(L"Video decode"), N_(L"Video encode"), N_(L"Video processing"), N_(L"Compute"), N_(L"Security"),
    N_(L"Other"),
    // Metrics of the processor, the memory and the power supply.
    N_(L"Utilization"), N_(L"Kernel utilization"), N_(L"Reported clock"), N_(L"Base clock"), N_(L"Physical cores"),
    N_(L"Sockets"), N_(L"Minimum processor performance"), N_(L"Maximum processor performance"),
    N_(L"Energy performance preference"), N_(L"CPU package power"), N_(L"CPU Package Power"), N_(L"CPU Core Power"),
    N_(L"SoC Power"), N_(L"PPT Limit"), N_(L"CPU Package Temperature"), N_(L"Average Core Voltage"),
    N_(L"Peak Core Voltage"), N_(L"SoC Voltage"), N_(L"Fabric Clock"), N_(L"Installed memory"), N_(L"Memory in use"),
    N_(L"Available memory"), N_(L"Cached memory"), N_(L"Memory pressure"), N_(L"Swap used"), N_(L"Swap total"),
    N_(L"System power"), N_(L"SoC package"), N_(L"Energy channel"), N_(L"Charge"), N_(L"Time remaining"),
    N_(L"Cycle count"),
    // Of network adapters.
    N_(L"Network receive"), N_(L"Network send"), N_(L"Receive rate"), N_(L"Send rate"), N_(L"Total bytes received"),
    N_(L"Total bytes sent"), N_(L"Link speed"),
    // Of GPUs and NPUs.
    N_(L"GPU utilization"), N_(L"Graphics clock"), N_(L"Maximum graphics clock"), N_(L"Memory clock"),
    N_(L"Maximum memory clock"), N_(L"Board power"), N_(L"Enforced power limit"), N_(L"GPU temperature"),
    N_(L"GPU hotspot temperature"), N_(L"NPU utilization"), N_(L"NPU activity"), N_(L"NPU power"),
    N_(L"NPU temperature"), N_(L"NPU engine clock"), N_(L"Maximum NPU engine clock"), N_(L"NPU memory clock"),
    N_(L"Maximum NPU memory clock"), N_(L"Interval energy"), N_(L"Dedicated memory used"),
    N_(L"Dedicated memory capacity"), N_(L"Shared memory used"), N_(L"Shared memory capacity"),
    // Of disks.
    N_(L"Capacity"), N_(L"Used"), N_(L"Used space"), N_(L"Activity"), N_(L"Read rate"), N_(L"Write rate"),
    N_(L"Total bytes read"), N_(L"Total bytes written"), N_(L"Response time"), N_(L"Read"), N_(L"Written"),
    N_(L"Reads"), N_(L"Writes"), N_(L"Read Speed"), N_(L"Write Speed"), N_(L"Active Time"),
    N_(L"Average Response Time"), N_(L"Temperature"), N_(L"Maximum Temperature"), N_(L"Drive Temperature"),
    N_(L"Composite Temperature"), N_(L"Temperature Sensor"),
    // Of their health.
    N_(L"Critical Warning"), N_(L"Percentage Used"), N_(L"Power Cycles"), N_(L"Power-on Time"), N_(L"Wear"),
    N_(L"Read Errors"), N_(L"Uncorrected Read Errors"), N_(L"Write Errors"), N_(L"Uncorrected Write Errors"),
    N_(L"Data Read"), N_(L"Data Written"), N_(L"Host Read Commands"), N_(L"Host Write Commands"),
    N_(L"Controller Busy Time"), N_(L"Unsafe Shutdowns"), N_(L"Media and Data Errors"), N_(L"Error Log Entries"),
    N_(L"Available Spare"), N_(L"Available Spare Threshold"), N_(L"Warning Temperature Time"),
    N_(L"Critical Temperature Time"), N_(L"SMART Threshold Exceeded"), N_(L"Reallocated Sectors"),
    N_(L"Program Failures"), N_(L"Erase Failures"), N_(L"Unexpected Power Losses"), N_(L"Program Failures (Total)"),
    N_(L"Erase Failures (Total)"), N_(L"SATA Downshifts"), N_(L"End-to-End Errors"),
    N_(L"Reported Uncorrectable Errors"), N_(L"Command Timeouts"), N_(L"High Fly Writes"), N_(L"Reallocation Events"),
    N_(L"Pending Sectors"), N_(L"Offline Uncorrectable Sectors"), N_(L"Interface CRC Errors")};

// Compares the whole text, and case counts, which is why "CPU package power" and "CPU Package
// Power" are both listed. A new entry must not end in a digit or a space, because the caller
// strips those first and it would never match. "CPU Package 0 (system totals)" is fine: its digit
// is not at the end. The search is linear over a short list.
bool IsProviderWord(std::wstring_view text) { return std::ranges::count(kProviderWords, text) != 0; }

}  // namespace

std::wstring TranslateProviderWord(std::string_view text) {
  // `word` is a view into this string, which therefore has to stay alive and unchanged until the
  // return.
  const std::wstring wide = Utf8ToWide(text);
  // "Temperature Sensor 2" has its last other character at index 17, so the word is the first 18
  // characters. For a text that is empty or only digits and spaces the search gives npos, and
  // adding 1 wraps it to 0: the word is then empty, is not on the list, and the text comes back
  // unchanged.
  const std::wstring_view word = std::wstring_view(wide).substr(0, wide.find_last_not_of(L" 0123456789") + 1);
  // The tail, here " 2", is appended with its space just as it came, and so follows the
  // translation in any language. When the word is unknown the whole text is returned, number
  // included, so a model name that ends in digits loses nothing.
  return IsProviderWord(word) ? TranslateText(word) + wide.substr(word.size()) : wide;
}

}  // namespace zorv::host
