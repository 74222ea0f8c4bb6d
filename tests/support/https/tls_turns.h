// Wine's TLS keeps its security handles in one table without a lock, and WinHTTP makes and frees them on its own
// threads. When several connections shake hands at once, two of them can be given the same handle; the table is then
// corrupt, and every later handshake in the process fails. Retrying cannot mend that, so under Wine WinHTTP's calls
// into its TLS are made to take turns. On Windows this does nothing.
#pragma once

namespace zorv::tests {

// Once for the process, before requests run concurrently. Throws when WinHTTP does not import its TLS as expected.
void TakeTurnsInWineTls();

}  // namespace zorv::tests
