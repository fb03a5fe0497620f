#pragma once

/// Log modes: how data bytes are shown. A setting of the log dialog, used by the renderer.
enum LogMode : int {
    LogAscii = 0, ///< bytes as they are, zero bytes left out
    LogMixed = 1, ///< printable bytes as they are, others as <XX>
    LogHex = 2,   ///< every byte as <XX>
};
