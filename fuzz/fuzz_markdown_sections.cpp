// Any article body, through the cutting into the reader's sections and each
// section's cutting around pictures. Every line of the body lands in exactly
// one section, in order; headings are numbered from 0 without a gap; a
// picture part carries a web address.
#include "features/articles/application/markdown_sections.h"
#include "fuzz_support.h"

#include <QRegularExpression>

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
    fuzz::expect(!sections.isEmpty(), "a body gives at least one section");

    QString joined;
    int nextHeading = 0;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const MarkdownSection &section = sections[i];
        fuzz::expect(section.markdown.endsWith(QLatin1Char('\n')), "a section ends its last line");
        if (section.headingIndex) {
            fuzz::expect(*section.headingIndex == nextHeading, "headings are counted in order");
            ++nextHeading;
        } else {
            fuzz::expect(i == 0, "only the text before the first heading has none");
        }
        joined += section.markdown;

        for (const MarkdownPart &part : splitMarkdownPictures(section.markdown)) {
            if (part.isImage())
                fuzz::expect(part.imageUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                                 || part.imageUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive),
                             "a picture part has a web address");
        }
    }

    // The sections hold the body's lines, carriage returns read as line ends,
    // each line followed by a line feed (a body's own last one too).
    QString lines = body;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines += QLatin1Char('\n');
    fuzz::expect(joined == lines, "every line lands in one section, in order");
    return 0;
}
