/*
 * Checks the processor's saved state. getStateInformation writes four magic bytes, a little-endian
 * 32-bit length, the XML text and a zero byte, and setStateInformation reads that layout back.
 * Helpers build blobs from raw XML and extract the XML from them, so tests can feed hand-written
 * and damaged documents. The tests cover the layout and default values, byte-exact round trips,
 * and damaged blobs that must leave every value as it was. They also cover an oversized length
 * field, root-name case, the version attribute and non-finite values.
 */
#include "TestSignals.h"

#include "engine/DorvanAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using testSignals::setParameter;

juce::MemoryBlock stateOf (DorvanAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::String xmlTextOf (const juce::MemoryBlock& blob)
{
    // Skips the 8 header bytes and leaves out the final zero byte, 9 bytes in all.
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

juce::MemoryBlock blobWithXml (const juce::String& xml)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    // Same layout as getStateInformation: magic, the UTF-8 byte count written little-endian by
    // writeInt, the text, then a zero byte.
    out.write ("VC2!", 4);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return blob;
}

float valueOf (DorvanAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void setNonDefaults (DorvanAudioProcessor& processor)
{
    setParameter (processor, "blend", 0.8f);
    setParameter (processor, "detect", 210.5f);
    setParameter (processor, "resonance", 0.3f);
    setParameter (processor, "clip", 0.25f);
    setParameter (processor, "output", -6.5f);
    setParameter (processor, "power", 0.0f);
    setParameter (processor, "overrideOn", 1.0f);
    setParameter (processor, "overrideFreq", 41.2f);
    setParameter (processor, "subSolo", 1.0f);
    setParameter (processor, "chip2On", 0.0f);
    setParameter (processor, "chip6On", 0.0f);
}
} // namespace

TEST (State, BlobIsJuceBinaryXmlWithVersionAndAllParameters)
{
    DorvanAudioProcessor processor;
    const auto blob = stateOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length counts only the XML text: the blob size less 8 header bytes and the final zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = xmlTextOf (blob);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <DORVAN stateVersion=\"1\">")) << text;
    // The XML is written on one line, with no carriage return or newline.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* tree = xml->getChildByName ("PARAMETERS");
    ASSERT_NE (tree, nullptr);
    // One PARAM element for each of the fifteen parameters.
    EXPECT_EQ (tree->getNumChildElements(), 15);

    // Plain-range defaults, such as detect at 350 and overrideFreq at 55, not normalised values.
    const std::pair<const char*, double> defaults[] = { { "blend", 0.5 }, { "detect", 350 }, { "resonance", 0 }, { "clip", 0 }, { "output", 0 }, { "power", 1 }, { "overrideOn", 0 }, { "overrideFreq", 55 }, { "subSolo", 0 }, { "chip1On", 1 }, { "chip2On", 1 }, { "chip3On", 1 }, { "chip4On", 1 }, { "chip5On", 1 }, { "chip6On", 1 } };

    for (const auto& [id, value] : defaults)
    {
        const auto* param = tree->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_DOUBLE_EQ (param->getDoubleAttribute ("value"), value) << id;
    }
}

TEST (State, RoundTripRestoresEveryValue)
{
    DorvanAudioProcessor source;
    setNonDefaults (source);
    const auto blob = stateOf (source);

    DorvanAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    for (auto* parameter : source.getParameters())
    {
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        EXPECT_EQ (valueOf (restored, id.toRawUTF8()), valueOf (source, id.toRawUTF8())) << id;
    }

    // Saving the restored processor gives back the very same bytes.
    EXPECT_EQ (stateOf (restored), blob);
}

TEST (State, MalformedBlobsChangeNothing)
{
    // Each damaged blob is cut from one that carries other values than the processor's.
    DorvanAudioProcessor reference;
    setNonDefaults (reference);
    // The bytes each processor below must still produce after a rejected load.
    const auto good = stateOf (reference);
    DorvanAudioProcessor defaults;
    // Damaged blobs are cut from this default-valued state, so any partial load would show as a
    // change.
    const auto other = stateOf (defaults);

    // Overwrites bytes 4 to 7 with the given length, least significant byte first.
    const auto withLength = [&] (uint32_t length)
    {
        auto blob = other;
        auto* bytes = static_cast<uint8_t*> (blob.getData());
        bytes[4] = (uint8_t) length;
        bytes[5] = (uint8_t) (length >> 8);
        bytes[6] = (uint8_t) (length >> 16);
        bytes[7] = (uint8_t) (length >> 24);
        return blob;
    };

    const auto truncated = [&] (size_t size)
    { return juce::MemoryBlock (other.getData(), size); };

    auto wrongMagic = other;
    static_cast<char*> (wrongMagic.getData())[3] = '?';

    // 0x80000010 is negative when read as a signed 32-bit int, and half the blob or all but 10
    // bytes cut the XML short.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", truncated (8) },
        { "wrong magic", wrongMagic },
        { "length zero", withLength (0) },
        { "length with the top bit set", withLength (0x80000010u) },
        { "truncated XML", truncated (other.getSize() / 2) },
        { "XML cut before its last closing tag", truncated (other.getSize() - 10) },
        { "other root", blobWithXml ("<OTHER stateVersion=\"1\"><PARAMETERS><PARAM id=\"blend\" value=\"0.1\"/></PARAMETERS></OTHER>") },
        { "no PARAMETERS child", blobWithXml ("<DORVAN stateVersion=\"1\"><PARAMS><PARAM id=\"blend\" value=\"0.1\"/></PARAMS></DORVAN>") },
        { "not XML", blobWithXml ("just some text") },
    };

    for (const auto& [name, blob] : cases)
    {
        SCOPED_TRACE (name);
        DorvanAudioProcessor processor;
        setNonDefaults (processor);
        // Each blob must be rejected as a whole, leaving the state equal to good.
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (processor), good);
    }
}

TEST (State, LengthLargerThanTheDataReadsTheBytesPresent)
{
    DorvanAudioProcessor source;
    setParameter (source, "blend", 0.125f);
    auto blob = stateOf (source);
    auto* bytes = static_cast<uint8_t*> (blob.getData());
    // Setting the second length byte to 0x7f makes the length at least 0x7f00 = 32512 bytes, far
    // beyond the blob.
    bytes[5] = 0x7f; // a length far beyond the data

    DorvanAudioProcessor processor;
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    // The XML that is present still loads and restores blend.
    EXPECT_EQ (valueOf (processor, "blend"), 0.125f);
}

TEST (State, RootNameIsMatchedWithoutRegardToCaseAndVersionIsNotInterpreted)
{
    // A lower-case root, an unknown version and a missing version attribute all load.
    const char* documents[] = {
        "<dorvan stateVersion=\"1\"><PARAMETERS><PARAM id=\"blend\" value=\"0.25\"/></PARAMETERS></dorvan>",
        "<DORVAN stateVersion=\"99\"><PARAMETERS><PARAM id=\"blend\" value=\"0.25\"/></PARAMETERS></DORVAN>",
        "<DORVAN><PARAMETERS><PARAM id=\"blend\" value=\"0.25\"/></PARAMETERS></DORVAN>",
    };

    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        DorvanAudioProcessor processor;
        const auto blob = blobWithXml (document);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (valueOf (processor, "blend"), 0.25f);
    }
}

TEST (State, NonFiniteValuesBecomeTheDefault)
{
    DorvanAudioProcessor processor;
    setNonDefaults (processor);

    // 1e39 does not fit in a float, so like nan, inf and -inf it is no usable value.
    const auto blob = blobWithXml ("<DORVAN stateVersion=\"1\"><PARAMETERS>"
                                   "<PARAM id=\"blend\" value=\"nan\"/>"
                                   "<PARAM id=\"detect\" value=\"inf\"/>"
                                   "<PARAM id=\"output\" value=\"-inf\"/>"
                                   "<PARAM id=\"clip\" value=\"1e39\"/>"
                                   "<PARAM id=\"power\" value=\"nan\"/>"
                                   "<PARAM id=\"resonance\" value=\"0.75\"/>"
                                   "</PARAMETERS></DORVAN>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Each non-finite entry falls back to the parameter's default from the first test's table,
    // while the finite resonance loads as given.
    EXPECT_EQ (valueOf (processor, "blend"), 0.5f);
    EXPECT_EQ (valueOf (processor, "detect"), 350.0f);
    EXPECT_EQ (valueOf (processor, "output"), 0.0f);
    EXPECT_EQ (valueOf (processor, "clip"), 0.0f);
    EXPECT_EQ (valueOf (processor, "power"), 1.0f);
    EXPECT_EQ (valueOf (processor, "resonance"), 0.75f);

    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}
