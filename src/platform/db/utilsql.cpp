// UtilGenerali: SQL literals, error numbers and the workspace's transactions.
#include "utilgenerali.h"

#include "connessionedb.h"
#include "dialetto.h"
#include "letterali.h"

namespace {

// The workspace connection, not owned here. It is set by ImpostaAreaDiLavoro or by the first
// registraConnessione, and cleared by ImpostaAreaDiLavoro or dimenticaConnessione.
ConnessioneDb *gArea = nullptr;

ConnessioneDb *area()
{
    // A workspace that has disconnected counts as none, so SqlValore, the transaction calls and
    // registraConnessione all treat it as absent.
    return gArea && gArea->Connesso() ? gArea : nullptr;
}

} // namespace

namespace UtilGenerali {

namespace {

// A date is the one value whose literal is the engine's own: without a database there is none.
QString sqlValore(const Variant &valore, int16_t tipo, const Dialetto *dialetto)
{
    if (valore.isNull())
        return QStringLiteral("NULL");
    switch (tipo) {
    case 2: return QString::number(valore.toInteger());
    case 3: return QString::number(valore.toLong());
    // Narrowed to float and back, so the literal carries only single precision.
    case 4: return letteraleDouble(static_cast<double>(static_cast<float>(valore.toDouble())));
    case 5:
        // A currency value asked for as type 5 keeps its exact decimal text instead of passing
        // through double.
        if (valore.type() == Variant::Type::Currency) return valore.toCurrency().toString();
        return letteraleDouble(valore.toDouble());
    case 6: return valore.toCurrency().toString();
    case 7:
        // A blank date becomes NULL before the dialect is needed, so it works with no database
        // open.
        if (valore.isBlank()) return QStringLiteral("NULL");
        if (!dialetto)
            throw AppError(ErrNum::ObjectRequired, QStringLiteral("Nessun database aperto per scrivere una data"));
        return dialetto->data(valore.toDate(), false);
    case 11: return valore.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case 8:
    default:
        return letteraleTesto(valore.text());
    }
}

} // namespace

QString SqlValore(const Variant &valore, int16_t tipo)
{
    ConnessioneDb *a = area();
    // The dialect is taken from the workspace only while it is connected; otherwise dates throw in
    // sqlValore.
    return sqlValore(valore, tipo, a ? &a->DialettoDi() : nullptr);
}

QString SqlValore(const Variant &valore, int16_t tipo, const Dialetto &dialetto)
{
    return sqlValore(valore, tipo, &dialetto);
}

QString LikeLetterale(const QString &testo)
{
    QString s;
    s.reserve(testo.size() + 8);
    for (const QChar c : testo) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[')) {
            // Each of the four wildcards is wrapped in brackets: "a*b" becomes "a[*]b" and "["
            // becomes "[[]". Every other character passes through unchanged.
            s.append(QLatin1Char('['));
            s.append(c);
            s.append(QLatin1Char(']'));
        } else {
            s.append(c);
        }
    }
    return s;
}

int32_t NumeroErrore(int32_t numero) { return numero; }

int32_t NumeroErrore(const AppError &errore) { return NumeroErrore(errore.number()); }

void BeginTrans(const Variant &, bool)
{
    ConnessioneDb *a = area();
    // Opening a transaction needs a connected workspace. Commit and rollback without one are
    // silently skipped, and the workspace and option arguments are ignored by all three.
    if (!a)
        throw AppError(ErrNum::ObjectRequired, QStringLiteral("Nessun database aperto per la transazione"));
    a->BeginTransTutte();
}

void CommitTrans(const Variant &, bool)
{
    if (ConnessioneDb *a = area()) a->CommitTransTutte();
}

void Rollback(const Variant &, bool)
{
    if (ConnessioneDb *a = area()) a->RollbackTutte();
}

void ImpostaAreaDiLavoro(ConnessioneDb *connessione) { gArea = connessione; }

void registraConnessione(ConnessioneDb *connessione)
{
    // A new connection takes over only when there is no connected workspace, so the first
    // connected one stays until it disconnects or is forgotten.
    if (!area()) gArea = connessione;
}

void dimenticaConnessione(ConnessioneDb *connessione)
{
    if (gArea == connessione) gArea = nullptr;
}

} // namespace UtilGenerali
