/*
 * Turns the per-unit advances a backend measures into text extents and fit counts, steps through
 * UTF-16 text by character and cluster, and holds the program-wide backend. The extent methods and
 * DrawRun are built on the virtual Metrics, Advances, LayoutRun and DrawLayout, so a backend
 * supplies only those. The default backend sits in one shared pointer that the setter and the
 * scope class replace in place.
 */
#include "platform/text/text_backend.h"

#include "platform/text/qt_text_backend.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

std::shared_ptr<TTextBackend>& CurrentBackend()
{
    // Built on the first call, so code running during static initialization can already ask for
    // the backend.
    static std::shared_ptr<TTextBackend> backend = std::make_shared<TQtTextBackend>();
    return backend;
}

} // namespace

void TTextBackend::DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                           QStringView text, TTextDirection direction, std::span<const int> advances) const
{
    if (text.isEmpty())
        return;
    DrawLayout(painter, font, color, topLeft, LayoutRun(font, text, direction, advances));
}

QSize TTextBackend::Extent(const TFont& font, QStringView text) const
{
    QVector<int> adv;
    Advances(font, text, adv);
    int w = 0;
    for (int a : adv)
        w += a;
    return QSize(w, Metrics(font).Height);
}

QSize TTextBackend::ExtentEx(const TFont& font, QStringView text, int maxExtent, int* fit,
                             QVector<int>* extents) const
{
    QVector<int> adv;
    Advances(font, text, adv);
    return QSize(CumulativeExtents(adv, maxExtent, fit, extents), Metrics(font).Height);
}

// Advances 5, 0, 7 with maxExtent 5 give extents 5, 5, 12, a fit of 2 and the result 12: summing
// goes on past the limit because the whole extent is the answer.
int CumulativeExtents(const QVector<int>& advances, int maxExtent, int* fit, QVector<int>* extents)
{
    const qsizetype n = advances.size();
    const int* from = advances.constData();
    int* to = nullptr;
    if (extents) {
        extents->resize(n);
        to = extents->data();
    }
    // Summed in 64 bits: text in fonts of absurd sizes (from damaged files) ends at the largest
    // extent instead of wrapping round.
    long long sum = 0;
    int x = 0;
    int fitted = 0;
    if (maxExtent == INT_MAX) {
        // Everything fits.
        for (qsizetype i = 0; i < n; ++i) {
            sum += from[i];
            x = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
            if (to)
                to[i] = x;
        }
        if (fit)
            *fit = static_cast<int>(n);
        return x;
    }
    // Once a unit overruns the limit, fitting stays false, so a negative advance later cannot
    // raise the count again.
    bool fitting = true;
    for (qsizetype i = 0; i < n; ++i) {
        sum += from[i];
        x = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        if (to)
            to[i] = x;
        if (fitting) {
            // A unit that adds nothing (the rest of a cluster) fits exactly when the cluster did.
            if (x <= maxExtent)
                fitted = static_cast<int>(i + 1);
            else
                fitting = false;
        }
    }
    if (fit)
        *fit = fitted;
    return x;
}

void CheckAdvanceCount(std::span<const int> advances, qsizetype units)
{
    // An empty span passes, since it means the backend's own advances apply; surplus entries are
    // accepted too.
    if (!advances.empty() && static_cast<qsizetype>(advances.size()) < units)
        throw std::invalid_argument("Advance array has " + std::to_string(advances.size())
                                    + " entries for a text of " + std::to_string(units) + " units");
}

qsizetype CharacterLength(QStringView text, qsizetype i)
{
    // An unpaired surrogate counts as 1, so a caller stepping by this length always moves forward.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

qsizetype ClusterLength(QStringView text, qsizetype i)
{
    // The first character is taken whatever its category, so a leading mark still forms a cluster;
    // "e" followed by U+0301 gives 2.
    qsizetype end = i + CharacterLength(text, i);
    while (end < text.size()) {
        const qsizetype len = CharacterLength(text, end);
        const char32_t code = len == 2 ? QChar::surrogateToUcs4(text[end], text[end + 1]) : text[end].unicode();
        const QChar::Category category = QChar::category(code);
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
            break;
        end += len;
    }
    return end - i;
}

TTextBackend& DefaultTextBackend()
{
    return *CurrentBackend();
}

void SetDefaultTextBackend(std::shared_ptr<TTextBackend> backend)
{
    // Null installs a new Qt backend, so the pointer DefaultTextBackend dereferences is not left
    // empty.
    CurrentBackend() = backend ? std::move(backend) : std::make_shared<TQtTextBackend>();
}

// FSaved copies the pointer before the body replaces it, which keeps the previous backend alive;
// nested scopes must end in reverse order.
TTextBackendScope::TTextBackendScope(std::shared_ptr<TTextBackend> backend)
    : FSaved(CurrentBackend())
{
    SetDefaultTextBackend(std::move(backend));
}

TTextBackendScope::~TTextBackendScope()
{
    CurrentBackend() = FSaved;
}
