// Any text a user may post, through the parser that finds links, mentions
// and hashtags and the styled text built from its runs.
#include "core/utils/post_text.h"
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
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QList<RichSpan> spans = PostText::parse(text);
    QString joined;
    for (const RichSpan &span : spans) {
        joined += span.text;
        fuzz::expect(!span.text.isEmpty(), "no run is empty");
        const QString path = PostText::inAppPath(span);
        fuzz::expect(span.kind == RichSpanKind::text || span.kind == RichSpanKind::link || !path.isEmpty(),
                     "a mention or hashtag leads somewhere");
    }
    fuzz::expect(joined == text, "the runs give back the text");
    // Only the markup of the runs themselves may remain: none of the user's.
    static const QRegularExpression ownMarkup(
        QStringLiteral(R"(<a href="\d+"><font color="#3366cc">|</font></a>|<br>)"));
    QString styled = PostText::toStyledText(spans, QColor(0x33, 0x66, 0xcc));
    styled.remove(ownMarkup);
    fuzz::expect(!styled.contains(QLatin1Char('<')) && !styled.contains(QLatin1Char('>')),
                 "user text never becomes markup");
    return 0;
}
