// Payloads: the trailer is read from the end, streams with and without the end marker unpack to
// exactly the declared size, and every kind of damage is refused with no output.
#include "patcher/PatchPayload.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using patcher::ByteView;
using patcher::PatchPayload;
using Bytes = std::vector<unsigned char>;

// Builds 20000 bytes by a fixed formula, so every run packs the same data. The remainder repeats
// every 251 bytes and the XOR value changes every 97. For i = 100, 791900 % 251 is 246 and 100 /
// 97 is 1, which gives 247. The size rows below (19999 and 20001) depend on this length.
Bytes sampleData()
{
    Bytes data;
    for (int i = 0; i < 20000; ++i)
        data.push_back(static_cast<unsigned char>((i * 7919) % 251 ^ (i / 97)));
    return data;
}

Bytes packed(const Bytes& data, bool endMarker)
{
    Bytes payload;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed pack the caller still gets whatever the payload holds.
    EXPECT_TRUE(PatchPayload::pack(data, endMarker, payload).ok());
    return payload;
}

// Overwrites four bytes, lowest first, starting fromEnd bytes before the end. The payload must be
// at least that long and fromEnd at least 4. With fromEnd 9 it hits the size field at the start of
// the trailer: 20001 is 0x4E21 and becomes 21 4E 00 00.
void putLittle32(Bytes& payload, std::size_t fromEnd, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        payload[payload.size() - fromEnd + i] = static_cast<unsigned char>(value >> (8 * i));
}

TEST(PayloadTrailer, ReadsSizeAndPropertiesFromTheLastNineBytes)
{
    // The first two bytes stand for the stream and must be ignored. Then 78 56 34 12 reads as
    // 0x12345678, 5D is the properties byte, and 00 00 80 00 reads as 0x800000.
    const Bytes payload{0xAA, 0xBB, 0x78, 0x56, 0x34, 0x12, 0x5D, 0x00, 0x00, 0x80, 0x00};
    patcher::PayloadTrailer trailer;
    ASSERT_TRUE(PatchPayload::readTrailer(payload, trailer));
    EXPECT_EQ(trailer.unpackedSize, 0x12345678u);
    EXPECT_EQ(trailer.propertiesByte, 0x5Du);
    EXPECT_EQ(trailer.dictionarySize, 0x800000u);

    // Dropping two bytes leaves exactly nine, which is enough; dropping three leaves eight, which
    // is not.
    const Bytes onlyTrailer(payload.begin() + 2, payload.end());
    EXPECT_TRUE(PatchPayload::readTrailer(onlyTrailer, trailer));
    const Bytes shorter(payload.begin() + 3, payload.end());
    EXPECT_FALSE(PatchPayload::readTrailer(shorter, trailer));
}

TEST(PayloadUnpack, GivesBackTheDataWithAndWithoutTheEndMarker)
{
    const Bytes data = sampleData();
    const Bytes withMarker = packed(data, true);
    const Bytes withoutMarker = packed(data, false);
    // The marker costs a few bytes: the two streams really differ.
    EXPECT_GT(withMarker.size(), withoutMarker.size());
    for (const Bytes* payload : {&withMarker, &withoutMarker})
    {
        Bytes out;
        const patcher::PatchStatus status = PatchPayload::unpack(*payload, out);
        EXPECT_TRUE(status.ok()) << status.detail;
        EXPECT_EQ(out, data);
    }
}

struct Damage
{
    const char* name;
    // Changes the packed payload in place. Rows reach the trailer from the end: the size begins
    // nine bytes before it and the properties byte lies five bytes before it.
    std::function<void(Bytes&)> apply;
};

void PrintTo(const Damage& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedPayload : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedPayload, IsRefusedWithNoOutput)
{
    // The case name selects the stream here, so renaming a row can change what it tests.
    Bytes payload = packed(sampleData(), GetParam().name[0] == 'm');
    GetParam().apply(payload);
    // Starts with three bytes in the output, so the emptiness check below proves that a refusal
    // clears old contents.
    Bytes out{1, 2, 3};
    const patcher::PatchStatus status = PatchPayload::unpack(payload, out);
    EXPECT_EQ(status.failure, patcher::PatchFailure::PayloadCorrupt);
    EXPECT_FALSE(status.detail.empty());
    EXPECT_TRUE(out.empty());
}

// Names starting with "m" damage a stream that carries the end marker.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPayload,
    testing::Values(Damage{"empty", [](Bytes& p) { p.clear(); }},
                    Damage{"eightBytes", [](Bytes& p) { p.resize(8); }},
                    Damage{"trailerOnly", [](Bytes& p) { p.erase(p.begin(), p.end() - 9); }},
                    Damage{"zeroSize", [](Bytes& p) { putLittle32(p, 9, 0); }},
                    Damage{"hugeSize", [](Bytes& p) { putLittle32(p, 9, 0xFFFFFFF0u); }},
                    Damage{"sizeTooLarge", [](Bytes& p) { putLittle32(p, 9, 20001); }},
                    Damage{"markerSizeTooLarge", [](Bytes& p) { putLittle32(p, 9, 20001); }},
                    Damage{"sizeTooSmall", [](Bytes& p) { putLittle32(p, 9, 19999); }},
                    Damage{"markerSizeTooSmall", [](Bytes& p) { putLittle32(p, 9, 19999); }},
                    Damage{"propertiesOutOfRange", [](Bytes& p) { p[p.size() - 5] = 225; }},
                    Damage{"lcPlusLpAboveFour", [](Bytes& p) { p[p.size() - 5] = 8 + 9 * 1; }},
                    Damage{"truncatedStream", [](Bytes& p) { p.erase(p.end() - 9 - 40, p.end() - 9); }},
                    Damage{"markerTruncatedStream", [](Bytes& p) { p.erase(p.end() - 9 - 40, p.end() - 9); }},
                    Damage{"flippedByte", [](Bytes& p) { p[p.size() / 2] ^= 0x55; }},
                    Damage{"markerFlippedByte", [](Bytes& p) { p[p.size() / 2] ^= 0x55; }},
                    Damage{"garbageAfterStream",
                           [](Bytes& p) {
                               // Inserted in front of the nine trailer bytes, so the trailer stays
                               // readable and the extra bytes follow the end of the stream.
                               p.insert(p.end() - 9, {1, 2, 3, 4});
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(PayloadUnpack, ASizeAboveTheLimitIsRefusedBeforeDecoding)
{
    const Bytes payload = packed(sampleData(), false);
    Bytes out;
    // The limit is inclusive: data of 20000 bytes fails with 19999 and passes with 20000.
    EXPECT_EQ(PatchPayload::unpack(payload, out, 19999).failure, patcher::PatchFailure::PayloadCorrupt);
    EXPECT_TRUE(PatchPayload::unpack(payload, out, 20000).ok());
}

} // namespace
