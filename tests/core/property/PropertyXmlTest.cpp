/*
 * Fixes how PropertyStore reads XML into a property tree and writes it back. Reading tests parse
 * literal documents and compare the whole tree in describeTree's one-line form, where the leading
 * digit is the kind: 1 comment, 2 value, 3 vector, 4 node. Writing tests build a tree in code, and
 * most of them parse the written text with a second store, because some trees come back changed
 * and those changes are part of the contract. Options for style, comments and whitespace belong to
 * a store and must be set before the parse or write they should affect.
 */
#include "engine/core/property/PropertyStore.h"
#include "tests/core/property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Tovan2
{
namespace
{

using test::describeTree;

// Describes the store itself, so results start with 4:root: and its empty name. A failed parse is
// recorded as a test failure, but the function still returns a tree to compare.
std::string readTyped(const std::string& xml, bool condense = true)
{
    PropertyStore store;
    store.setCondenseWhitespace(condense);
    EXPECT_TRUE(store.parseText(xml)) << xml;
    return describeTree(store);
}

std::string readUntyped(const std::string& xml)
{
    PropertyStore store;
    store.setTypedStyle(false);
    EXPECT_TRUE(store.parseText(xml)) << xml;
    return describeTree(store);
}

// Each case is one document and the tree it reads as (kind:type:name[=text]{children}).
TEST(PropertyXmlReadTest, TypedStyle)
{
    struct Case
    {
        const char* what;
        const char* xml;
        const char* tree;
    };
    // The tag gives the type and id the name. A node's other attributes become untyped values,
    // while a vector's are dropped. A value takes its first text, or else its value attribute, so
    // value="5" around 7 reads as 7. Text directly in a node becomes a String child called value,
    // placed after the attributes and before the elements even if it stands last in the document.
    const Case cases[] = {
        {"typed values", R"(<root><Integer id="a">5</Integer><Double id="d">2.5</Double>
            <Float id="f">1.5</Float><Boolean id="b">false</Boolean><String id="s">hi there</String></root>)",
         "4:root:{2:Integer:a=5;2:Double:d=2.5;2:Float:f=1.5;2:Boolean:b=false;2:String:s=hi there;}"},
        {"value attribute", R"(<root><Integer id="a" value="5"/><String id="s" value=" x "/></root>)",
         "4:root:{2:Integer:a=5;2:String:s= x ;}"},
        {"text content over value", R"(<root><Integer id="a" value="5">7</Integer></root>)",
         "4:root:{2:Integer:a=7;}"},
        {"value without id or text", R"(<root><String/></root>)", "4:root:{2:String:=;}"},
        {"children of a value are ignored",
         R"(<root><String id="s">a<Integer id="x">1</Integer></String></root>)", "4:root:{2:String:s=a;}"},
        {"first text wherever it stands", R"(<root><String id="s"><!--c-->one<!--d-->two</String></root>)",
         "4:root:{2:String:s=one;}"},
        {"CDATA is text", R"(<root><String id="s"><![CDATA[<b>&]]></String></root>)",
         "4:root:{2:String:s=<b>&;}"},
        {"entities", R"(<root><String id="s">a &amp; b &lt;c&gt;</String></root>)",
         "4:root:{2:String:s=a & b <c>;}"},
        {"vector in order", R"(<root><Vector id="v" x="1">text<Integer>1</Integer><String>two</String>
            <Sprite id="n"/><Vector/></Vector></root>)",
         "4:root:{3:Vector:v{2:Integer:=1;2:String:=two;4:Sprite:n{};3:Vector:{};};}"},
        {"attributes before elements",
         R"(<root><Sprite id="logo" x="1"><String id="x">2</String></Sprite></root>)",
         "4:root:{4:Sprite:logo{2:String:x=2;};}"},
        {"attributes, then text, then elements",
         R"(<root><Sprite id="n" b="1" a="2"><Integer id="c">3</Integer>
            hello</Sprite></root>)",
         "4:root:{4:Sprite:n{2::b=1;2::a=2;2:String:value=hello;2:Integer:c=3;};}"},
        {"later name replaces and moves to the end",
         R"(<root><Integer id="a">1</Integer><Integer id="b">2</Integer>
            <Integer id="a">3</Integer></root>)",
         "4:root:{2:Integer:b=2;2:Integer:a=3;}"},
        {"unnamed node with text", R"(<root><speed>3</speed></root>)",
         "4:root:{4:speed:{2:String:value=3;};}"},
        {"empty top-level element", R"(<?xml version="1.0"?><root/>)", "4:root:{}"},
        {"top element's own tag, attributes and text ignored",
         R"(<whatever id="x" a="1">text<Integer id="i">1</Integer></whatever>)", "4:root:{2:Integer:i=1;}"},
        {"top-level elements merge",
         R"(<a><Integer id="i">1</Integer></a><!--out--><b><Integer id="j">2</Integer></b>)",
         "4:root:{2:Integer:i=1;2:Integer:j=2;}"},
        {"comments dropped",
         R"(<root><!--note--><Sprite id="n"><!--inner--></Sprite><Vector id="v"><!--x--></Vector></root>)",
         "4:root:{4:Sprite:n{};3:Vector:v{};}"},
        {"attribute values kept exactly", R"(<root><Sprite id="n" a="  x   y "/></root>)",
         "4:root:{4:Sprite:n{2::a=  x   y ;};}"},
    };
    // The store plays the part of the top element, so whatever and root both read as 4:root:, and
    // two top elements pour their children into the same store.
    for (const Case& c : cases)
        EXPECT_EQ(readTyped(c.xml), c.tree) << c.what;
}

TEST(PropertyXmlReadTest, UntypedStyle)
{
    // A tag that is no type keyword now names an untyped value, and its id is ignored: speed with
    // id s is still called speed. Leading text decides for Sprite: text first makes it a value and
    // drops its attribute and child, while an element first keeps it a node and drops the text.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<root><speed>3</speed></root>)", "4:root:{2::speed=3;}"},
        {R"(<root><speed id="s" value="4"/></root>)", "4:root:{2::speed=4;}"},
        {R"(<root><Integer id="a">5</Integer></root>)", "4:root:{2:Integer:a=5;}"},
        {R"(<root><Sprite id="n" a="1">text<speed>3</speed></Sprite></root>)", "4:root:{2::Sprite=text;}"},
        {R"(<root><Sprite id="n" a="1"><speed>3</speed>text</Sprite></root>)",
         "4:root:{4:Sprite:n{2::a=1;2::speed=3;};}"},
    };
    for (const auto& [xml, tree] : cases)
        EXPECT_EQ(readUntyped(xml), tree) << xml;
}

TEST(PropertyXmlReadTest, CommentsKeptWhenAsked)
{
    PropertyStore store;
    store.setKeepComments(true);
    // The comment outside the top element is not kept even with the switch on, while those inside
    // a node and a vector are. A kept comment shows its text twice, as name and as text.
    ASSERT_TRUE(store.parseText(R"(<!--outside--><root><!-- a --><Vector id="v"><!--b--></Vector></root>)"));
    EXPECT_EQ(describeTree(store), "4:root:{1:: a = a ;3:Vector:v{1::b=b;};}");
}

TEST(PropertyXmlReadTest, WhitespaceCondensedUnlessSwitchedOff)
{
    // Condensing trims both ends and turns each inner run of blanks, tabs and line breaks into one
    // space, so s becomes a b. Switched off, the text stays as written.
    const std::string xml =
        "<root><String id=\"s\">\n  a \t b  \n</String><String id=\"t\">\n  a</String></root>";
    EXPECT_EQ(readTyped(xml, true), "4:root:{2:String:s=a b;2:String:t=a;}");
    EXPECT_EQ(readTyped(xml, false), "4:root:{2:String:s=\n  a \t b  \n;2:String:t=\n  a;}");
    // Text of only whitespace is no text at all.
    EXPECT_EQ(readTyped("<root><Sprite id=\"n\">  \n </Sprite></root>", false), "4:root:{4:Sprite:n{};}");
}

TEST(PropertyXmlReadTest, LineEndsReadTheSameAsInAFile)
{
    // XML turns both \r\n and a lone \r into \n. This happens even with condensing off, so text in
    // memory reads like text from a file.
    EXPECT_EQ(readTyped("<root><String id=\"s\">a\r\nb\rc</String></root>", false),
              "4:root:{2:String:s=a\nb\nc;}");
}

TEST(PropertyXmlReadTest, MalformedTextAddsNothing)
{
    // Covers blank input, missing or mismatched end tags, an unclosed quote, a repeated attribute,
    // and a comment and a CDATA section that never end.
    const char* cases[] = {
        "",
        "   ",
        "not xml",
        "<root>",
        "<root><Integer id=\"a\">1</Integer>",
        "<root><Integer id=\"a\">1</Intger></root>",
        "<root><Integer id=\"a>1</Integer></root>",
        "<root a=\"1\" a=\"2\"/>",
        "<root><!-- unterminated </root>",
        "<root><![CDATA[ unterminated </root>",
        "<root><Sprite id=\"a\" b=c\"/></root>",
    };
    for (const char* xml : cases)
    {
        PropertyStore store;
        // An entry put in beforehand shows that a failed parse neither clears the store nor leaves
        // part of the document in it. In some cases a complete Integer a comes before the error
        // and still must not arrive.
        store.add(new PropertyValue("kept", 1));
        EXPECT_FALSE(store.parseText(xml)) << xml;
        EXPECT_FALSE(isWellFormedXml(xml)) << xml;
        EXPECT_EQ(describeTree(store), "4:root:{2:Integer:kept=1;}") << xml;
    }
    // Guards against a check that simply refuses everything.
    EXPECT_TRUE(isWellFormedXml("<root/>"));
}

TEST(PropertyXmlReadTest, DeepNestingIsRefusedNotFollowed)
{
    std::string deep;
    // A reader that called itself for each of 100000 levels could run out of stack, so the text
    // has to be refused before it is followed.
    for (int i = 0; i < 100000; ++i)
        deep += "<Node>";
    PropertyStore store;
    EXPECT_FALSE(store.parseText(deep));
    EXPECT_EQ(store.size(), 0);

    // Markup that does not nest does not count.
    std::string flat = "<root>";
    // The real depth is only two, root and its children. Counting the tag-like text inside the
    // attribute, the comment or the CDATA section as opening tags would add up over 1000 rounds
    // and get the document refused.
    for (int i = 0; i < 1000; ++i)
        flat += "<Sprite a=\"<x>\"/><!--<y>--><![CDATA[<z>]]><Integer>1</Integer>";
    flat += "</root>";
    EXPECT_TRUE(store.parseText(flat));

    std::string nested;
    // A hundred properly closed levels must pass. The repeated name does not clash, because each n
    // is the only child of the one around it.
    for (int i = 0; i < 100; ++i)
        nested += "<Node id=\"n\">";
    for (int i = 0; i < 100; ++i)
        nested += "</Node>";
    EXPECT_TRUE(store.parseText(nested));
}

TEST(PropertyXmlReadTest, EmbeddedNulEndsTheText)
{
    // The explicit length keeps the NUL inside the string: 40 characters of document, the NUL and
    // 8 more make 49. The final < would make the text malformed if it were read.
    const std::string xml("<root><Integer id=\"a\">1</Integer></root>\0garbage<", 49);
    PropertyStore store;
    EXPECT_TRUE(store.parseText(xml));
    EXPECT_EQ(store.getString("a"), "1");
}

// The whitespace switch is process-wide; two threads parsing with different settings must each get
// their own.
TEST(PropertyXmlReadTest, ParsesOnTwoThreadsKeepTheirWhitespaceSetting)
{
    const std::string xml = "<root><String id=\"s\">\n  a  b</String></root>";
    // Both threads add to this count, so it is atomic. The single check comes after the joins.
    std::atomic<int> wrong{0};
    auto run = [&](bool condense, const std::string& expected)
    {
        // Many short parses give the two threads a chance to overlap, which one parse each would
        // hardly do.
        for (int i = 0; i < 300; ++i)
        {
            PropertyStore store;
            store.setCondenseWhitespace(condense);
            // A failed parse and a text condensed the wrong way both count as wrong.
            if (!store.parseText(xml) || store.getString("s") != expected)
                ++wrong;
        }
    };
    std::thread first(run, true, "a b");
    std::thread second(run, false, "\n  a  b");
    // Both joins must come before the function returns, since the lambda refers to xml and wrong
    // on this stack.
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

class PropertyXmlWriteTest : public testing::Test
{
protected:
    // The reading store copies the comment switch, as comments that were written would otherwise
    // be dropped on the way back. Its other options stay at their defaults, which means typed
    // style with condensed whitespace.
    static std::string roundTrip(PropertyStore& store)
    {
        PropertyStore back;
        back.setKeepComments(store.isKeepComments());
        EXPECT_TRUE(back.parseText(store.toXmlText())) << store.toXmlText();
        return describeTree(back);
    }
};

TEST_F(PropertyXmlWriteTest, WritesTheTypedStyle)
{
    PropertyStore store;
    auto logo = store.addNode("logo", "Sprite");
    logo->add(new PropertyValue("image", std::string("title"), true));
    logo->add(new PropertyValue("alpha", 3));
    // image was built without a type and so becomes an attribute of its node, while alpha has one
    // and gets an element of its own. The text is compared whole, including the indentation and
    // the last line end.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                                 "<root>\n"
                                 "    <Sprite id=\"logo\" image=\"title\">\n"
                                 "        <Integer id=\"alpha\">3</Integer>\n"
                                 "    </Sprite>\n"
                                 "</root>\n";
    EXPECT_EQ(store.toXmlText(), expected);
}

TEST_F(PropertyXmlWriteTest, TypedRoundTripKeepsTheTree)
{
    PropertyStore store;
    store.add(new PropertyValue("i", -42));
    store.add(new PropertyValue("d", "Double", "2.25"));
    store.add(new PropertyValue("f", "Float", "0.5"));
    store.addBool("b", false);
    // These look like character references but are plain text: &#x41; must not come back as the
    // letter A, and the malformed &#xZZ must not spoil the document. The next line repeats this
    // for an attribute.
    store.add(new PropertyValue("s", std::string("a & <b> \"c\" 'd' &#x41; &#xZZ &#x")));
    store.addNode("n", "Sprite")->add(new PropertyValue("u", std::string("&#x41;"), true));
    auto list = store.addVector("list");
    list->add(new PropertyValue("", 1));
    list->add(new PropertyValue("", std::string("two")));
    list->addNode("", "Sprite")->add(new PropertyValue("x", 5));
    list->addVector("");
    auto node = store.addNode("dlg", "Dialog");
    // The untyped title is added before the button because untyped children come back first; the
    // other way round the order would change.
    node->add(new PropertyValue("title", std::string("Menu"), true));
    node->addNode("button", "Button")->addVector("frames")->add(new PropertyValue("", 3));

    PropertyStore expected;
    expected.assign(std::static_pointer_cast<PropertyStore>(store.clone()));
    EXPECT_EQ(roundTrip(store), describeTree(expected));
}

TEST_F(PropertyXmlWriteTest, DocumentedRoundTripChanges)
{
    // The builders are lambdas without captures, so they convert to plain function pointers, and
    // each fills the store it is given.
    struct Case
    {
        const char* what;
        void (*build)(PropertyStore&);
        const char* tree;
    };
    // Several of these follow from untyped children of a node being written as attributes:
    // attributes are read ahead of elements, and one called id is taken for the node's name, so n
    // comes back as m. Color is no value keyword for the reader, so that element returns as a node
    // with its text in a String child called value.
    const Case cases[] = {
        {"untyped value under the store is lost",
         [](PropertyStore& s) { s.add(new PropertyValue("u", std::string("x"), true)); }, "4:root:{}"},
        {"untyped value in a node comes back untyped",
         [](PropertyStore& s)
         { s.addNode("n", "Sprite")->add(new PropertyValue("u", std::string("x"), true)); },
         "4:root:{4:Sprite:n{2::u=x;};}"},
        {"untyped value in a vector comes back a String",
         [](PropertyStore& s) { s.addVector("v")->add(new PropertyValue("", std::string("a"), true)); },
         "4:root:{3:Vector:v{2:String:=a;};}"},
        {"value of another type keyword comes back a node",
         [](PropertyStore& s) { s.add(new PropertyValue("c", "Color", "0xFF")); },
         "4:root:{4:Color:c{2:String:value=0xFF;};}"},
        {"untyped children come back first",
         [](PropertyStore& s)
         {
             // a goes in before u, yet u comes back first, since it travels as an attribute.
             auto n = s.addNode("n", "Sprite");
             n->add(new PropertyValue("a", 1));
             n->add(new PropertyValue("u", std::string("x"), true));
         },
         "4:root:{4:Sprite:n{2::u=x;2:Integer:a=1;};}"},
        {"untyped child named id renames the node",
         [](PropertyStore& s)
         { s.addNode("n", "Sprite")->add(new PropertyValue("id", std::string("m"), true)); },
         "4:root:{4:Sprite:m{};}"},
        {"outer whitespace of texts condensed",
         [](PropertyStore& s) { s.add(new PropertyValue("t", std::string("  a   b "))); },
         "4:root:{2:String:t=a b;}"},
        {"node without a type keyword comes back a Node",
         [](PropertyStore& s) { s.addNode("n", "")->add(new PropertyValue("a", 1)); },
         "4:root:{4:Node:n{2:Integer:a=1;};}"},
        {"broken UTF-8 comes back as U+FFFD",
         [](PropertyStore& s)
         {
             // Both bytes start a longer sequence that never follows, and each is replaced on its
             // own, so two replacement characters come back. On the next line only \xFF is
             // replaced, while the valid pair \xC3\xA9 passes through unchanged.
             s.add(new PropertyValue("t", std::string("a\xE0\xE2")));
             s.addNode("n\xC3", "Sprite")->add(new PropertyValue("u", std::string("\xFF\xC3\xA9"), true));
         },
         "4:root:{2:String:t=a\xEF\xBF\xBD\xEF\xBF\xBD;4:Sprite:n\xEF\xBF\xBD{2::u=\xEF\xBF\xBD\xC3\xA9;};}"},
        {"broken UTF-8 in names falls back to readable forms",
         [](PropertyStore& s)
         {
             // The broken type cannot serve as a tag, so the node comes back as Node. The value's
             // name cannot serve as an attribute name either, so it comes back as a String, with
             // the bad byte of the name replaced.
             auto n = s.addNode("n", "Sprite\xC3");
             n->add(new PropertyValue("a\xC3", std::string("x"), true));
         },
         "4:root:{4:Node:n{2:String:a\xEF\xBF\xBD=x;};}"},
        {"untyped value whose name is no XML name comes back a String",
         [](PropertyStore& s)
         {
             auto n = s.addNode("n", "Sprite");
             // An XML name cannot start with a digit or contain a space, and the next value has no
             // name at all. Neither can be an attribute, so both come back as String children.
             n->add(new PropertyValue("1 x", std::string("a"), true));
             n->add(new PropertyValue("", std::string("b"), true));
         },
         "4:root:{4:Sprite:n{2:String:1 x=a;2:String:=b;};}"},
    };
    for (const Case& c : cases)
    {
        PropertyStore store;
        c.build(store);
        EXPECT_EQ(roundTrip(store), c.tree) << c.what << "\n" << store.toXmlText();
    }
}

TEST_F(PropertyXmlWriteTest, CommentsWrittenOnlyWhenKept)
{
    PropertyStore store;
    // XML forbids two hyphens in a row inside a comment, and --> would end it early. The writer
    // puts a space between them, so the text comes back as note - -> here.
    store.add(new PropertyValue(std::string("note --> here")));
    store.addVector("v")->add(new PropertyValue(std::string("inner")));
    // By default both comments are left out of the text, though they stay in the tree, and the
    // same store writes them once the switch is on.
    EXPECT_EQ(store.toXmlText().find("<!--"), std::string::npos);
    store.setKeepComments(true);
    EXPECT_EQ(roundTrip(store), "4:root:{1::note - -> here=note - -> here;3:Vector:v{1::inner=inner;};}");
}

TEST_F(PropertyXmlWriteTest, UntypedStyleNamesTagsAfterValues)
{
    PropertyStore store;
    store.setTypedStyle(false);
    auto node = store.addNode("n", "Sprite");
    // Without a type, the value's name becomes its tag. The next value has no name to use, so its
    // tag falls back to String.
    node->add(new PropertyValue("speed", 3, true));
    node->add(new PropertyValue("", std::string("x"), true));
    const std::string text = store.toXmlText();
    EXPECT_NE(text.find("<speed>3</speed>"), std::string::npos) << text;
    EXPECT_NE(text.find("<String>x</String>"), std::string::npos) << text;
}

} // namespace
} // namespace Tovan2
