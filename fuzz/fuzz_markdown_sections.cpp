// Any article body, through the cutting into the reader's sections, the
// gathering of its link reference definitions and each section's cutting
// into parts. Every line of the body lands in exactly one section, in order;
// heading numbers rise (a heading line inside code takes a number but opens
// no section); a picture part carries a web address; a part that may use a
// reference carries the definitions after a blank line.
#include "features/articles/application/markdown_sections.h"
#include "fuzz_support.h"


using namespace pelm;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString body = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QList<MarkdownSection> sections = splitMarkdownSections(body);
    const QString definitions = linkReferenceDefinitions(body);
    fuzz::expect(definitions.isEmpty() || definitions.endsWith(QLatin1Char('\n')), "definitions are whole lines");
    fuzz::expect(!sections.isEmpty(), "a body gives at least one section");

    QString joined;
    int lastHeading = -1;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const MarkdownSection &section = sections[i];
        fuzz::expect(section.markdown.endsWith(QLatin1Char('\n')), "a section ends its last line");
        if (section.headingIndex) {
            fuzz::expect(*section.headingIndex > lastHeading, "headings are counted in order");
            lastHeading = *section.headingIndex;
        } else {
            fuzz::expect(i == 0, "only the text before the first heading has none");
        }
        joined += section.markdown;

        for (const MarkdownPart &part : splitMarkdownParts(section.markdown, definitions)) {
            if (part.isImage()) {
                fuzz::expect(part.imageUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                                 || part.imageUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive),
                             "a picture part has a web address");
                continue;
            }
            fuzz::expect(part.markdown.isEmpty() || part.markdown.endsWith(QLatin1Char('\n')), "a part ends its lines");
            const bool mayUse = part.kind != MarkdownPart::Kind::code && part.markdown.contains(QLatin1Char('['));
            if (mayUse && !definitions.isEmpty())
                fuzz::expect(part.markdown.endsWith(QLatin1Char('\n') + definitions), "a part carries the definitions");
        }
    }

    // The sections hold the body's lines, each followed by a line feed (a
    // body's own last one too).
    fuzz::expect(joined == body + QLatin1Char('\n'), "every line lands in one section, in order");
    return 0;
}
