/*
 * Reads a whole .x file into a Document. readXFile checks the 16-byte header (the "xof "
 * signature, version 03, encoding, float size) and inflates compressed bodies. It then runs the
 * Parser over a TextLexer or a BinaryLexer; the parser is a template, so the grammar is written
 * once for both. The parser stores templates in the document's TemplateSet and builds the
 * top-level DataObjects with their values and children. References are left as names until
 * resolveReferences links them once the whole file is read. Problems go to LoadProblems; damage
 * stops reading, but what was read is kept and document.complete says whether the end was reached.
 */
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/LoadProblems.h"
#include "base/Text.h"
#include "platform/xfile/MsZip.h"
#include "platform/xfile/Token.h"
#include "platform/xfile/XFile.h"

namespace kelmar::xfile {

namespace {

// Deeper nesting than any real hierarchy; it keeps hostile files from
// exhausting the stack.
constexpr int kMaxDepth = 256;

// memcpy reads the value whatever the alignment of the byte stream. 64-bit files narrow each
// double to float here.
float floatAt(const std::uint8_t* p, std::uint32_t bytes) {
    if (bytes == 8) {
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

template <class Lexer>
class Parser {
public:
    Parser(Lexer& lexer, Document& document, LoadProblems& problems, bool withStandard)
        : lexer_(lexer), document_(document), problems_(problems), withStandard_(withStandard) {}

    // False when damage stopped the reading.
    bool parseFile() {
        // Both lexers report the keyword as a Name "template", so one check covers text and binary
        // files.
        for (;;) {
            Token t = lexer_.next();
            if (t.kind == TokenKind::End) return true;
            if (t.kind == TokenKind::Name && t.text == "template") {
                if (!parseTemplate()) return false;
                continue;
            }
            if (t.kind != TokenKind::Name) return fail(t, "a template or a data object");
            // Any other name at the top level starts a data object of that template, at depth 0.
            std::unique_ptr<DataObject> object = parseObject(t.text, 0);
            if (!object) return false;
            document_.objects.push_back(std::move(object));
        }
    }

private:
    // Always returns false, so callers can write return fail(...). The message tells a lexer
    // error, an early end and an unexpected token apart.
    bool fail(const Token& t, const char* expected) {
        if (t.kind == TokenKind::Error)
            problems_.note("damaged at " + lexer_.position() + ": " + std::string(t.text) +
                           " (the rest of the file is ignored)");
        else if (t.kind == TokenKind::End)
            problems_.note("the file ends inside an object (the unfinished object is ignored)");
        else
            problems_.note("damaged at " + lexer_.position() + ": expected " + expected +
                           " (the rest of the file is ignored)");
        return false;
    }

    // The token comes back even on a mismatch; ok says whether it was of the wanted kind, and the
    // problem is already noted.
    Token expect(TokenKind kind, const char* what, bool& ok) {
        Token t = lexer_.next();
        ok = t.kind == kind;
        if (!ok) fail(t, what);
        return t;
    }

    // Inside a template the ';' that ends each member is needed to tell an
    // array's next dimension from the template's child list.
    bool parseTemplate() {
        // Semicolons are turned off again even when the body fails, so later data objects do not
        // see them.
        lexer_.setSemicolons(true);
        const bool ok = parseTemplateBody();
        lexer_.setSemicolons(false);
        return ok;
    }

    bool parseTemplateBody() {
        bool ok = false;
        Template tmpl;
        tmpl.name = std::string(expect(TokenKind::Name, "a template name", ok).text);
        if (!ok) return false;
        expect(TokenKind::OpenBrace, "'{' after the template name", ok);
        if (!ok) return false;
        Token t = expect(TokenKind::Guid, "the template's identifier", ok);
        if (!ok) return false;
        tmpl.guid = t.guid;
        for (;;) {
            t = lexer_.next();
            if (t.kind == TokenKind::CloseBrace) break;
            if (t.kind == TokenKind::OpenBracket) {
                if (!parseRestriction(tmpl)) return false;
                continue;
            }
            if (t.kind != TokenKind::Name) return fail(t, "a template member");
            TemplateMember member;
            // An array member reads "array TYPE name[dim]...;". Otherwise the member is "TYPE
            // name;".
            const bool isArray = t.text == "array";
            if (isArray) {
                t = expect(TokenKind::Name, "the array's element type", ok);
                if (!ok) return false;
            }
            member.type = std::string(t.text);
            member.name = std::string(expect(TokenKind::Name, "a member name", ok).text);
            if (!ok) return false;
            if (isArray) {
                // One or more [dimension], then the ';' that ends the member.
                for (;;) {
                    t = lexer_.next();
                    if (t.kind == TokenKind::Semicolon) break;
                    if (t.kind != TokenKind::OpenBracket) return fail(t, "'[' or ';' after an array member");
                    t = lexer_.next();
                    if (t.kind != TokenKind::Integer && t.kind != TokenKind::Name)
                        return fail(t, "an array dimension");
                    // A dimension is a number or the name of another member holding the count, so
                    // both are kept as text.
                    member.dimensions.push_back(t.kind == TokenKind::Integer ? std::to_string(t.integer)
                                                                              : std::string(t.text));
                    expect(TokenKind::CloseBracket, "']'", ok);
                    if (!ok) return false;
                }
            } else {
                expect(TokenKind::Semicolon, "';' after a member", ok);
                if (!ok) return false;
            }
            tmpl.members.push_back(std::move(member));
        }
        // This notes, for example, a template named Mesh whose identifier is not the standard one:
        // objectTypeOf gives Unknown, which differs from Mesh. The template is still added.
        if (objectTypeNamed(tmpl.name) != ObjectType::Unknown && objectTypeOf(tmpl.guid) != objectTypeNamed(tmpl.name))
            problems_.note("a standard template declared with an identifier of its own",
                           "template " + tmpl.name + " is declared with an identifier of its own");
        // A later template of the same name, in any case, replaces the earlier one.
        document_.templates.add(std::move(tmpl));
        return true;
    }

    // "[...]" (any child), "[Name <guid>, ...]" (listed children) or a
    // "[BINARY]"-style placeholder.
    bool parseRestriction(Template& tmpl) {
        bool any = false;
        std::vector<std::string> names;
        for (;;) {
            Token t = lexer_.next();
            if (t.kind == TokenKind::CloseBracket) break;
            // Identifiers and semicolons in the list are skipped; only the names decide.
            if (t.kind == TokenKind::Guid || t.kind == TokenKind::Semicolon) continue;
            if (t.kind != TokenKind::Name) return fail(t, "a name in a template's child list");
            // A name made only of dots, such as "..." or the "." a binary dot token becomes, means
            // any child. It wins even when listed names appear beside it.
            if (t.text.find_first_not_of('.') == std::string_view::npos)
                any = true;
            else
                names.emplace_back(t.text);
        }
        if (any) {
            tmpl.children = Template::Children::Any;
        } else {
            // An empty "[]" gives Listed with no names, and "[BINARY]" gives Listed with the name
            // BINARY.
            tmpl.children = Template::Children::Listed;
            for (std::string& n : names) tmpl.allowedChildren.push_back(std::move(n));
        }
        return true;
    }

    std::unique_ptr<DataObject> parseObject(std::string_view templateName, int depth) {
        // Each child adds one level, so at most kMaxDepth objects are open at once. Deeper objects
        // stop the whole read.
        if (depth >= kMaxDepth) {
            problems_.note("objects nested more than " + std::to_string(kMaxDepth) +
                           " deep (the rest of the file is ignored)");
            return nullptr;
        }
        auto object = std::make_unique<DataObject>();
        object->templateName = std::string(templateName);
        identify(*object);
        Token t = lexer_.next();
        // The object's name is optional and may be a number, taken by its token text.
        if (t.kind == TokenKind::Name || t.kind == TokenKind::Integer || t.kind == TokenKind::Float) {
            object->name = std::string(t.text);
            t = lexer_.next();
        }
        if (t.kind != TokenKind::OpenBrace) {
            fail(t, "'{' to open a data object");
            return nullptr;
        }
        t = lexer_.next();
        // An identifier may follow the opening brace directly.
        if (t.kind == TokenKind::Guid) {
            object->hasGuid = true;
            object->guid = t.guid;
            t = lexer_.next();
        }
        for (;; t = lexer_.next()) {
            switch (t.kind) {
                case TokenKind::CloseBrace: return object;
                case TokenKind::Integer: {
                    Value v;
                    // The lexer's integer is wider than 32 bits and may be negative. Negatives are
                    // clamped into int32 and positives into uint32: -5 stays -5, and 5 000 000 000
                    // becomes UINT32_MAX.
                    if (t.integer < 0) {
                        v.kind = Value::Kind::Negative;
                        v.i = t.integer < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(t.integer);
                    } else {
                        v.u = t.integer > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(t.integer);
                    }
                    object->values.push_back(v);
                    break;
                }
                case TokenKind::Float: {
                    Value v;
                    v.kind = Value::Kind::Float;
                    v.f = static_cast<float>(t.real);
                    object->values.push_back(v);
                    break;
                }
                case TokenKind::IntegerList: {
                    const std::size_t first = object->values.size();
                    // New values default to the Unsigned kind, so only the numbers need filling.
                    object->values.resize(first + t.count);
                    for (std::uint32_t i = 0; i < t.count; ++i) {
                        const std::uint8_t* p = t.data + 4 * i;
                        object->values[first + i].u = static_cast<std::uint32_t>(p[0]) |
                                                      (static_cast<std::uint32_t>(p[1]) << 8) |
                                                      (static_cast<std::uint32_t>(p[2]) << 16) |
                                                      (static_cast<std::uint32_t>(p[3]) << 24);
                    }
                    break;
                }
                case TokenKind::FloatList: {
                    const std::size_t first = object->values.size();
                    object->values.resize(first + t.count);
                    for (std::uint32_t i = 0; i < t.count; ++i) {
                        Value& v = object->values[first + i];
                        v.kind = Value::Kind::Float;
                        v.f = floatAt(t.data + static_cast<std::size_t>(t.floatBytes) * i, t.floatBytes);
                    }
                    break;
                }
                case TokenKind::String: {
                    Value v;
                    v.kind = Value::Kind::String;
                    // The value stores the string's index in strings, which ValueReader::string
                    // bounds-checks.
                    v.u = static_cast<std::uint32_t>(object->strings.size());
                    object->strings.emplace_back(t.text);
                    object->values.push_back(v);
                    break;
                }
                case TokenKind::Name: {
                    // A failed child returns null all the way up, so the partly read object is
                    // discarded and parseFile reports the damage.
                    std::unique_ptr<DataObject> child = parseObject(t.text, depth + 1);
                    if (!child) return nullptr;
                    DataObject::Child c;
                    c.object = std::move(child);
                    object->children.push_back(std::move(c));
                    break;
                }
                case TokenKind::OpenBrace: {
                    // A reference: { name }, { name <guid> } or { <guid> }.
                    DataObject::Child c;
                    t = lexer_.next();
                    // Each form is turned into one referenceName: a name or number, or
                    // "<identifier>" when only an identifier is given. resolveReferences
                    // recognises the second by its leading '<'.
                    if (t.kind == TokenKind::Name || t.kind == TokenKind::Integer) {
                        c.referenceName = std::string(t.text);
                        t = lexer_.next();
                    }
                    if (t.kind == TokenKind::Guid) {
                        if (c.referenceName.empty()) c.referenceName = "<" + formatGuid(t.guid) + ">";
                        t = lexer_.next();
                    }
                    if (c.referenceName.empty() || t.kind != TokenKind::CloseBrace) {
                        fail(t, "a reference { name }");
                        return nullptr;
                    }
                    object->children.push_back(std::move(c));
                    break;
                }
                default:
                    fail(t, "values, a child object or '}'");
                    return nullptr;
            }
        }
    }

    void identify(DataObject& object) {
        // The file's own templates come first, then the standard set when withStandard is set. The
        // type then comes from the template's identifier, so a file template called Mesh with
        // another identifier gives Unknown.
        const Template* tmpl = document_.templates.find(object.templateName);
        if (!tmpl && withStandard_) tmpl = standardTemplates().find(object.templateName);
        if (tmpl) {
            object.type = objectTypeOf(tmpl->guid);
            return;
        }
        // With no template found, the standard name alone decides the type. The note is made only
        // when withStandard is set.
        object.type = objectTypeNamed(object.templateName);
        if (object.type == ObjectType::Unknown && withStandard_)
            problems_.note("data objects of an undeclared template (skipped)",
                           "data objects of the undeclared template " + object.templateName + " (skipped)");
    }

    Lexer& lexer_;
    Document& document_;
    LoadProblems& problems_;
    bool withStandard_;
};

struct GuidHash {
    std::size_t operator()(const Guid& g) const {
        std::uint64_t low = 0;
        // data4's eight bytes are read as one 64-bit word in host byte order and mixed with the
        // other fields. Equal Guids always hash the same, which is all the map needs.
        std::memcpy(&low, g.data4.data(), sizeof low);
        return std::hash<std::uint64_t>()((std::uint64_t{g.data1} << 32 | std::uint64_t{g.data2} << 16 | g.data3) ^
                                          low * 0x9E3779B97F4A7C15ull);
    }
};

// Resolves every { name } reference against the named objects of the file
// (the first of a name or identifier); one that names nothing is dropped.
// Lookups by hash and one pass of removal per list keep a file of many
// references linear.
void resolveReferences(Document& document, LoadProblems& problems) {
    std::unordered_map<std::string_view, const DataObject*> byName;
    std::unordered_map<Guid, const DataObject*, GuidHash> byGuid;
    forEachObject(document, [&](const DataObject& o) {
        // emplace keeps the first object seen for each name or identifier.
        if (!o.name.empty()) byName.emplace(o.name, &o);
        if (o.hasGuid) byGuid.emplace(o.guid, &o);
    });
    std::vector<DataObject*> stack;
    // Depth is walked with an explicit stack rather than recursion. The stored pointers stay valid
    // while children vectors are erased, because each DataObject lives on the heap behind its
    // unique_ptr.
    for (auto& o : document.objects) stack.push_back(o.get());
    while (!stack.empty()) {
        DataObject* o = stack.back();
        stack.pop_back();
        for (DataObject::Child& c : o->children) {
            if (c.object) {
                stack.push_back(c.object.get());
                continue;
            }
            const std::string& name = c.referenceName;
            // A name like "<3d82ab46-...>" has its brackets stripped before parsing. If it does
            // not parse as an identifier, the reference stays unresolved and is dropped.
            if (name.size() > 2 && name.front() == '<') {
                if (const std::optional<Guid> g = parseGuid(std::string_view(name).substr(1, name.size() - 2)))
                    if (auto it = byGuid.find(*g); it != byGuid.end()) c.reference = it->second;
            } else if (auto it = byName.find(name); it != byName.end()) {
                c.reference = it->second;
            }
            if (!c.reference)
                problems.note("a reference that names no object (dropped)",
                              "a reference to " + name + ", which names no object (dropped)");
        }
        // A single erase pass per list removes unresolved references after all of them were tried,
        // keeping the work linear.
        std::erase_if(o->children, [](const DataObject::Child& c) { return !c.object && !c.reference; });
    }
}

template <class Lexer>
void parseBody(Lexer& lexer, Document& document, LoadProblems& problems, bool withStandard) {
    Parser<Lexer> parser(lexer, document, problems, withStandard);
    // complete is false when damage or excess nesting stopped the parse. The objects read before
    // that stay in the document.
    document.complete = parser.parseFile();
}

}  // namespace

const char* encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Text: return "text";
        case Encoding::Binary: return "binary";
        case Encoding::CompressedText: return "compressed text";
        case Encoding::CompressedBinary: return "compressed binary";
    }
    // This return covers a value outside the enumerators, which the switch does not handle.
    return "text";
}

std::unique_ptr<Document> readXFile(const std::uint8_t* data, std::size_t size, LoadProblems& problems,
                                    bool withStandard) {
    // The header is 16 bytes: "xof ", a four-character version, a four-character encoding and a
    // four-character float size, as in "xof 0303txt 0032".
    if (size < 16 || std::memcmp(data, "xof ", 4) != 0) {
        problems.note("not a DirectX .x file (no \"xof \" header)");
        return nullptr;
    }
    const std::string_view header(reinterpret_cast<const char*>(data), 16);
    // Only the major version "03" is checked; any minor version is accepted.
    if (header.substr(4, 2) != "03") {
        problems.note("a .x file of version " + std::string(header.substr(4, 4)) + ", which this reader does not know");
        return nullptr;
    }
    auto document = std::make_unique<Document>();
    const std::string_view format = header.substr(8, 4);
    if (format == "txt ")
        document->encoding = Encoding::Text;
    else if (format == "bin ")
        document->encoding = Encoding::Binary;
    else if (format == "tzip")
        document->encoding = Encoding::CompressedText;
    else if (format == "bzip")
        document->encoding = Encoding::CompressedBinary;
    else {
        problems.note("a .x file in the unknown encoding \"" + std::string(format) + "\"");
        return nullptr;
    }
    const std::string_view floats = header.substr(12, 4);
    if (floats == "0032")
        document->floatBits = 32;
    else if (floats == "0064")
        document->floatBits = 64;
    else {
        problems.note("a .x file with the unknown float size \"" + std::string(floats) + "\"");
        return nullptr;
    }

    const std::uint8_t* body = data + 16;
    const std::uint8_t* end = data + size;
    // inflated owns the decompressed body, and the lexers' tokens point into it, so it must live
    // until parsing ends.
    std::vector<std::uint8_t> inflated;
    if (document->encoding == Encoding::CompressedText || document->encoding == Encoding::CompressedBinary) {
        std::string problem;
        if (!inflateMsZip(body, size - 16, inflated, problem)) {
            problems.note(problem);
            return nullptr;
        }
        body = inflated.data();
        end = body + inflated.size();
    }
    if (document->encoding == Encoding::Text || document->encoding == Encoding::CompressedText) {
        TextLexer lexer(reinterpret_cast<const char*>(body), reinterpret_cast<const char*>(end));
        parseBody(lexer, *document, problems, withStandard);
    } else {
        // The lexer gets 4 or 8 bytes per float, from the 32 or 64 in the header.
        BinaryLexer lexer(body, end, document->floatBits / 8);
        parseBody(lexer, *document, problems, withStandard);
    }
    // References are resolved even after damage, against whatever objects were read.
    resolveReferences(*document, problems);
    return document;
}

void TemplateSet::add(Template t) {
    // Keys are lowercased so that lookups ignore case. Assigning to the map replaces an earlier
    // template of the same name.
    std::string key = toLowerAscii(t.name);
    byName_[std::move(key)] = std::make_unique<Template>(std::move(t));
}

const Template* TemplateSet::find(std::string_view name) const {
    // The lookup lowercases the name too, so "MESH" finds a template added as "Mesh".
    auto it = byName_.find(toLowerAscii(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

}  // namespace kelmar::xfile
