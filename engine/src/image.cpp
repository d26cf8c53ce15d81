/*
 * Accessors for a decoded image's buffer and size, and the shared step that turns a decoder's
 * status into a result code, a log line or a fatal report.
 */
#include "image.h"

#include "fatal_error.h"
#include "log_system.h"

namespace VQ {

Image::~Image() = default;

uint8_t* Image::getData()
{
    return data.get();
}

uint32_t Image::getWidth()
{
    return width;
}

uint32_t Image::getHeight()
{
    return height;
}

uint32_t Image::getDataSize()
{
    return dataSize;
}

void Image::releaseData()
{
    data.reset();
}

// Gives 0 for an ok status and 1 for any other; the error line is logged only when the status
// carries a reason.
int reportDecodeStatus(const DecodeStatus& status, const char* format, const std::string& name,
                       const char* fileTag)
{
    if (status.isOk())
        return 0;
    std::string failure = formatString("Failed to load %s image '%s'", format, name.c_str());
    if (!status.reason.empty()) {
        failure += ": " + status.reason;
        log("ERROR: " + failure);
    }
    // The report says which picture, not only which decoder gave up.
    if (status.code == DecodeStatus::FATAL)
        assertFailed("VQ", failure, fileTag, status.line);
    return 1;
}

}  // namespace VQ
