// Texture decoding without GL: PNG and JPEG files decode with their own channels or the
// ones asked for, rows in either order. Files the decoder would overrun are unreadable: a JPEG Huffman table with more
// codes than symbols (before the frame, after the scan, after fill bytes) and a PNG chunk longer than the file; a file
// claiming a side over 8192 pixels is refused before anything is decoded.
#include <gtest/gtest.h>

#include <stdlib.h>

// The library's own code trips -Wextra; it is not ours to change.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Console.h"
#include "graphics/TextureDecoder.h"
#include "level/LevelManager.h"

namespace
{
constexpr int SIDE = 8;

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// An 8 x 8 image in mid grey, as a PNG or a JPEG.
std::string GreyImage(bool jpeg)
{
    const std::vector<unsigned char> pixels(SIDE * SIDE * 3, 128);
    std::string out;
    if (jpeg) stbi_write_jpg_to_func(Append, &out, SIDE, SIDE, 3, pixels.data(), 90);
    else stbi_write_png_to_func(Append, &out, SIDE, SIDE, 3, pixels.data(), SIDE * 3);
    return out;
}

// A well-formed Huffman-table segment of one table with 2 x 255 codes (at most 256 fit).
std::string OverfullHuffmanSegment()
{
    std::string counts(16, '\0');
    counts[14] = counts[15] = '\xFF';
    const std::string length = "\x02\x11"; // 2 + 1 + 16 + 510 bytes
    return "\xFF\xC4" + length + std::string(1, '\0') + counts + std::string(510, '\x01');
}

// The image with the width and height of its frame header replaced.
std::string WithSize(std::string image, bool jpeg, int width, int height)
{
    const auto put16 = [&image](size_t at, int v) {
        image[at] = static_cast<char>(v >> 8);
        image[at + 1] = static_cast<char>(v);
    };
    if (jpeg)
    {
        const size_t frame = image.find("\xFF\xC0"); // Height, then width, after length and precision
        put16(frame + 5, height);
        put16(frame + 7, width);
    }
    else
    {
        put16(16, 0); // The header's 32-bit width and height (its checksum is not checked)
        put16(18, width);
        put16(20, 0);
        put16(22, height);
    }
    return image;
}

class TextureDecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        std::string pattern = ::testing::TempDir() + "caldrune_texture_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        levels.assetRoot = pattern + "/";
        std::filesystem::create_directories(levels.assetRoot + "textures");
    }

    void TearDown() override
    {
        Console::SetSink({});
        std::error_code ignored;
        std::filesystem::remove_all(levels.assetRoot, ignored);
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(levels.assetRoot + "textures/" + name, std::ios::binary) << bytes;
    }

    DecodeResult Decode(const std::string& name, DecodedImage& image, int channels = 0,
                        ImageRows rows = ImageRows::TopFirst)
    {
        return DecodeImage(levels.assetRoot + "textures/" + name, image, channels, rows);
    }

    LevelManager levels; // Its asset root bounds the platform's file read
    std::vector<std::string> lines;
};
} // namespace

TEST_F(TextureDecoderTest, PngAndJpegDecodeWithTheChannelsAskedFor)
{
    for (const bool jpeg : {false, true})
    {
        const std::string name = jpeg ? "Grey.jpg" : "Grey.png";
        Write(name, GreyImage(jpeg));
        for (const int channels : {0, 4})
        {
            DecodedImage image;
            ASSERT_EQ(Decode(name, image, channels), DecodeResult::Decoded) << name;
            EXPECT_EQ(image.width, SIDE);
            EXPECT_EQ(image.height, SIDE);
            EXPECT_EQ(image.channels, channels ? channels : 3) << name;
            ASSERT_EQ(image.pixels.size(), size_t(SIDE * SIDE * image.channels));
            EXPECT_NEAR(image.pixels[0], 128, 3);
            if (channels == 4)
            {
                EXPECT_EQ(image.pixels[3], 255);
            }
        }
    }
    EXPECT_TRUE(lines.empty());
}

// Rows come back as stored or bottom row first, as GL reads them.
TEST_F(TextureDecoderTest, RowsComeInTheOrderAskedFor)
{
    constexpr int WIDTH = 3, HEIGHT = 2; // Rows of 9 bytes: no padding may creep in
    const unsigned char pixels[WIDTH * HEIGHT * 3] = {10, 20, 30, 11, 21, 31, 12, 22, 32,
                                                      40, 50, 60, 41, 51, 61, 42, 52, 62};
    std::string png;
    stbi_write_png_to_func(Append, &png, WIDTH, HEIGHT, 3, pixels, WIDTH * 3);
    Write("Rows.png", png);
    DecodedImage top, bottom;
    ASSERT_EQ(Decode("Rows.png", top, 0, ImageRows::TopFirst), DecodeResult::Decoded);
    ASSERT_EQ(Decode("Rows.png", bottom, 0, ImageRows::BottomFirst), DecodeResult::Decoded);
    EXPECT_EQ(top.pixels, std::vector<unsigned char>(std::begin(pixels), std::end(pixels)));
    EXPECT_EQ(std::vector<unsigned char>(bottom.pixels.begin(), bottom.pixels.begin() + 9),
              std::vector<unsigned char>(pixels + 9, pixels + 18));
    EXPECT_EQ(std::vector<unsigned char>(bottom.pixels.begin() + 9, bottom.pixels.end()),
              std::vector<unsigned char>(pixels, pixels + 9));
}

TEST_F(TextureDecoderTest, FilesTheDecoderWouldOverrunAreUnreadable)
{
    const std::string jpeg = GreyImage(true);
    const std::string png = GreyImage(false);
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    ASSERT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
    const size_t data = png.find("IDAT") - 4;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"BeforeTheFrame.jpg", jpeg.substr(0, 2) + OverfullHuffmanSegment() + jpeg.substr(2)},
        {"AfterTheScan.jpg", jpeg.substr(0, jpeg.size() - 2) + OverfullHuffmanSegment() + jpeg.substr(jpeg.size() - 2)},
        {"AfterFill.jpg", "\xFF" + jpeg.substr(0, 2) + OverfullHuffmanSegment() + jpeg.substr(2)},
        // A data chunk that claims 2 GB: the decoder would reserve it before reading.
        {"LongChunk.png", png.substr(0, data) + std::string("\x7F\xFF\xFF\xF0", 4) + png.substr(data + 4)},
    };
    for (const auto& [name, bytes] : cases)
    {
        Write(name, bytes);
        DecodedImage image;
        EXPECT_EQ(Decode(name, image), DecodeResult::Unreadable) << name;
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST_F(TextureDecoderTest, SidesOver8192PixelsAreRefusedBeforeDecoding)
{
    for (const bool jpeg : {false, true})
    {
        const std::string name = jpeg ? "Huge.jpg" : "Huge.png";
        Write(name, WithSize(GreyImage(jpeg), jpeg, 8193, 8));
        lines.clear();
        DecodedImage image;
        EXPECT_EQ(Decode(name, image), DecodeResult::TooLarge) << name;
        EXPECT_EQ(lines, std::vector<std::string>{"Renderer : " + levels.assetRoot + "textures/" + name +
                                                  " is over 8192 pixels a side, not loaded"});
    }
}

// The pixels come through the platform's file read: a link out of the asset tree is a
// missing file.
TEST_F(TextureDecoderTest, ALinkOutOfTheAssetTreeReadsAsMissing)
{
    const std::filesystem::path root(levels.assetRoot);
    const std::filesystem::path outside = root.parent_path().string() + "-outside.png";
    std::ofstream(outside, std::ios::binary) << GreyImage(false);
    std::filesystem::create_symlink(outside, root / "textures/Linked.png");
    DecodedImage image;
    EXPECT_EQ(Decode("Linked.png", image), DecodeResult::Unreadable);
    std::filesystem::remove(outside);
}
