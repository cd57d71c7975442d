#pragma once

#include "core/save/WholeFile.h"

#include <QString>

namespace brontel::words {

// Why a file could not be written, in the interface's language:
//     {NoSpace, "No space left on device"} -> "磁盘空间不足"
//     {Other, "Input/output error"}        -> "Input/output error"
QString writeFault(const save::WriteFault& fault);

} // namespace brontel::words
