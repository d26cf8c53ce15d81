/*
 * Decodes PNG data held in memory into 4-byte-per-pixel rows through libpng, reading it via a
 * memory source and keeping libpng's structures in an owner that frees them on every return.
 * decode creates the structures, then readRows does all work that may jump back through setjmp,
 * filling a DecodedRows that lives in decode's frame; only after it returns are the pixels moved
 * into the image's members. readSize reads the header by hand without libpng, and padToPowerOfTwo
 * can later enlarge decoded RGBA data. load reads a file, decodes it and reports the status.
 */
#include "png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace VQ {

namespace {

struct MemorySource {
    const uint8_t* bytes;
    size_t size;
    size_t position;
};

void readFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // position never passes size, so the subtraction cannot wrap; a short file makes png_error
    // jump back to readRows' setjmp.
    if (count > source->size - source->position)
        png_error(png, "unexpected end of file");
    memcpy(out, source->bytes + source->position, count);
    source->position += count;
}

// libpng's errors come back through png_jmpbuf; its messages and warnings
// are not printed: the caller reports the failure its own way.
void silentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void silentWarning(png_structp, png_const_charp) {}

// Owns libpng's read structures so that every way out destroys them.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    // info and endInfo are passed only once created, so an early return after a failed creation
    // destroys just what exists.
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr); }
};

// What the libpng calls produce. It lives in the caller's frame, so that
// its state stays defined when an error jumps back out of libpng.
struct DecodedRows {
    std::unique_ptr<uint8_t[]> pixels;
    std::vector<png_bytep> rows;
    uint32_t width = 0;
    uint32_t height = 0;
    bool transparent = false;
    bool rowLayoutOk = false;
};

// All libpng work after the structures exist. False when libpng reported an
// error; nothing here keeps state of its own across the jump.
bool readRows(ReadStructs& structs, MemorySource& source, DecodedRows& out)
{
    // Any libpng error, including the end-of-file and size-limit errors, lands here; pixels
    // already allocated belong to out, in the caller's frame, and are freed there.
    if (setjmp(png_jmpbuf(structs.png)))
        return false;

    png_set_read_fn(structs.png, &source, readFromMemory);
    // matches already checked the signature and the memory source starts past it, so libpng is
    // told those 8 bytes are consumed.
    png_set_sig_bytes(structs.png, int(PngImage::SIGNATURE_SIZE));
    // A side above MAX_SIDE makes png_read_info raise an error, so decode fails instead of
    // allocating it.
    png_set_user_limits(structs.png, Image::MAX_SIDE, Image::MAX_SIDE);
    png_read_info(structs.png, structs.info);

    out.width = png_get_image_width(structs.png, structs.info);
    out.height = png_get_image_height(structs.png, structs.info);
    const int colourType = png_get_color_type(structs.png, structs.info);
    out.transparent =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(structs.png, structs.info, PNG_INFO_tRNS);

    // Every colour type ends as 8-bit RGB or RGBA: palettes are looked up
    // (with their transparency), grey is widened, 16-bit is stripped.
    png_set_expand(structs.png);
    png_set_strip_16(structs.png);
    png_set_gray_to_rgb(structs.png);
    // With transparency png_set_expand already yields an alpha channel; without it a 0xFF filler
    // makes the fourth byte, so both cases give 4 channels.
    if (!out.transparent)
        png_set_filler(structs.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(structs.png);
    png_read_update_info(structs.png, structs.info);

    const size_t rowBytes = png_get_rowbytes(structs.png, structs.info);
    // When the transforms did not give 8-bit RGBA rows of width * 4 bytes, nothing is read and
    // decode reports the layout separately from a libpng error.
    out.rowLayoutOk = png_get_channels(structs.png, structs.info) == 4 &&
                      png_get_bit_depth(structs.png, structs.info) == 8 && rowBytes == size_t(out.width) * 4;
    if (!out.rowLayoutOk)
        return true;

    // One block with each row pointer at y * rowBytes: a 3 x 2 image gives 24 bytes, rows at 0 and
    // 12.
    out.pixels.reset(new uint8_t[rowBytes * out.height]);
    out.rows.resize(out.height);
    for (uint32_t y = 0; y < out.height; ++y)
        out.rows[y] = out.pixels.get() + y * rowBytes;
    // With interlace handling set, this runs every pass into the same rows.
    png_read_image(structs.png, out.rows.data());
    return true;
}

uint32_t nextPowerOfTwo(uint32_t value)
{
    // 0 and 1 give 1, 100 gives 128, 128 stays 128.
    uint32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

}  // namespace

bool PngImage::matches(const uint8_t* bytes, size_t size)
{
    return size >= SIGNATURE_SIZE && png_sig_cmp(bytes, 0, SIGNATURE_SIZE) == 0;
}

bool PngImage::readSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height)
{
    // The signature, then the header chunk: its length (13), its type, the
    // width and the height, each 4 bytes, most significant first.
    constexpr size_t HEADER_END = SIGNATURE_SIZE + 16;
    // HEADER_END is 24: bytes 8 to 15 hold the length and type compared here, the width 16 to 19,
    // the height 20 to 23.
    if (size < HEADER_END || !matches(bytes, size) || memcmp(bytes + SIGNATURE_SIZE, "\0\0\0\15IHDR", 8) != 0)
        return false;
    auto readBe32 = [](const uint8_t* p) {
        // Bytes 00 00 01 00 give 256.
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    width = readBe32(bytes + SIGNATURE_SIZE + 8);
    height = readBe32(bytes + SIGNATURE_SIZE + 12);
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE;
}

DecodeStatus PngImage::decode(const uint8_t* bytes, size_t size)
{
    // Every member is cleared first, so a failed decode leaves an empty image rather than the
    // previous one.
    data.reset();
    kind = KIND_RGBA;
    width = height = dataSize = pitch = decodedWidth = decodedHeight = 0;

    if (!matches(bytes, size))
        return DecodeStatus::fatal(132, "not a PNG file");

    ReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (!structs.png)
        return DecodeStatus::fatal(135);
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info)
        return DecodeStatus::fatal(138);
    structs.endInfo = png_create_info_struct(structs.png);
    if (!structs.endInfo)
        return DecodeStatus::fatal(141);

    // Reading starts after the signature, matching png_set_sig_bytes in readRows.
    MemorySource source{bytes, size, SIGNATURE_SIZE};
    DecodedRows decoded;
    if (!readRows(structs, source, decoded))
        return DecodeStatus::fatal(143, "libpng could not decode the file");
    if (!decoded.rowLayoutOk)
        return DecodeStatus::fatal(143, "unexpected row layout after the colour transforms");

    // rowLayoutOk guarantees libpng's row size was exactly width * 4, so pitch equals it.
    const uint32_t rowBytes = decoded.width * 4;
    data = std::move(decoded.pixels);
    // KIND_RGB data still has 4 bytes per pixel, the fourth being the 0xFF filler.
    kind = decoded.transparent ? KIND_RGBA : KIND_RGB;
    width = decodedWidth = decoded.width;
    height = decodedHeight = decoded.height;
    pitch = rowBytes;
    dataSize = rowBytes * decoded.height;
    return DecodeStatus::ok();
}

int PngImage::padToPowerOfTwo()
{
    // KIND_RGB data is left as it is, although it has the same 4-byte layout.
    if (kind != KIND_RGBA || !data)
        return 1;
    const uint32_t paddedWidth = nextPowerOfTwo(width);
    const uint32_t paddedHeight = nextPowerOfTwo(height);
    const size_t paddedSize = size_t(paddedWidth) * paddedHeight * 4;
    // The trailing () zero-fills the block, which gives the transparent black area; 100 x 60
    // becomes 128 x 64, 32768 bytes.
    std::unique_ptr<uint8_t[]> padded(new uint8_t[paddedSize]());
    for (uint32_t y = 0; y < height; ++y)
        memcpy(padded.get() + size_t(y) * paddedWidth * 4, data.get() + size_t(y) * pitch, size_t(width) * 4);
    data = std::move(padded);
    // decodedWidth and decodedHeight keep the size before padding.
    width = paddedWidth;
    height = paddedHeight;
    pitch = paddedWidth * 4;
    dataSize = uint32_t(paddedSize);
    return 0;
}

bool PngImage::check(const std::string& name, const std::string& package)
{
    return probeImageFile(name, package, "png_image", 57, SIGNATURE_SIZE, matches);
}

bool PngImage::probe(const std::string& name, const std::string& package)
{
    // The trailing false is the only difference from check.
    return probeImageFile(name, package, "png_image", 57, SIGNATURE_SIZE, matches, false);
}

int PngImage::load(const std::string& name, const std::string& package)
{
    std::vector<char> file;
    // A file that cannot be read becomes a fatal status too, so both failures are reported by the
    // same call.
    const DecodeStatus status = readImageFile(name, package, "png_image", 48, file)
                                    ? decode(asBytes(file), file.size())
                                    : DecodeStatus::fatal(143, "the file could not be read");
    return reportDecodeStatus(status, "PNG", name, "png_image");
}

}  // namespace VQ
