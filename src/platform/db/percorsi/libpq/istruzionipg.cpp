/*
 * Runs statements over libpq on the connection Qt's driver opened. parametroPg turns bound values
 * into the server's text input, and istruzione keeps one prepared statement per text. esegui sends
 * the surrounding commands, any preparation and the statement in one pipeline, then reads one
 * result per item sent. RisultatoPg owns each returned result and converts cells by the type
 * metaPg picks, while caught notices keep the server's parting words for later failures.
 */
#include "istruzionipg.h"

#include "esecuzione.h"
#include "guastipostgres.h"
#include "legaletterali.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <libpq-fe.h>

namespace {

// The server's type numbers that Qt's driver reads into its own types.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kXid = 28, kCid = 29,
    kFloat4 = 700, kFloat8 = 701, kAbstime = 702, kReltime = 703, kVoid = 2278, kDate = 1082, kTime = 1083,
    kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700
};

// Any type number not listed, arrays and text types included, is read as a string; valore converts
// each cell by this same choice.
QMetaType metaPg(Oid t)
{
    switch (t) {
    case kBool: return QMetaType(QMetaType::Bool);
    case kInt8: return QMetaType(QMetaType::LongLong);
    case kInt2: case kInt4: case kVoid: case kRegproc: case kXid: case kCid: return QMetaType(QMetaType::Int);
    case kNumeric: case kFloat4: case kFloat8: return QMetaType(QMetaType::Double);
    case kAbstime: case kReltime: case kDate: return QMetaType(QMetaType::QDate);
    case kTime: case kTimeTz: return QMetaType(QMetaType::QTime);
    case kTimestamp: case kTimestampTz: return QMetaType(QMetaType::QDateTime);
    case kBytea: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

// The message comes from the result when there is one, else from the connection, and an empty
// result message falls back to the connection's. With no result, the state stays empty unless the
// connection itself is down.
GuastoMotore guastoRisultato(PGconn *c, const PGresult *r)
{
    GuastoMotore g;
    g.tabella = &numeroPostgres;
    g.messaggio = testoLibpq(QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c)));
    if (g.messaggio.isEmpty()) g.messaggio = testoLibpq(QString::fromUtf8(PQerrorMessage(c)));
    if (const char *s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr) g.statoSql = QString::fromLatin1(s);
    else if (PQstatus(c) != CONNECTION_OK) g.statoSql = QStringLiteral("08006"); // the link is gone
    return g;
}

} // namespace

IstruzioniPg::IstruzioniPg(pg_conn *c) : m_c(c) { PQsetNoticeProcessor(m_c, &IstruzioniPg::avviso, this); }

// Installing a no-op processor keeps libpq from calling avviso with a pointer to this destroyed
// object.
IstruzioniPg::~IstruzioniPg()
{
    // the connection outlives this object while Qt's driver closes it
    PQsetNoticeProcessor(m_c, [](void *, const char *) {}, nullptr);
}

void IstruzioniPg::avviso(void *istruzioni, const char *messaggio)
{
    // A server's warnings are not the user's to read; the library reports each failure itself.
    // What it said as it ended the session (read while no statement ran) says why the link went.
    const QString m = QString::fromUtf8(messaggio);
    // Only fatal and panic notices are kept, each overwriting the last; every other notice is
    // dropped.
    if (m.startsWith(QLatin1String("FATAL:")) || m.startsWith(QLatin1String("PANIC:")))
        static_cast<IstruzioniPg *>(istruzioni)->m_parolePerdita = paroleDelServer(m);
}

bool IstruzioniPg::perso() const { return PQstatus(m_c) != CONNECTION_OK; }

// Acts only on failures that numeroJet classes as a lost connection. A message that carries FATAL
// or PANIC is stored for later failures; otherwise earlier stored words, if any, replace it. This
// is why m_parolePerdita is mutable in a const method.
GuastoMotore IstruzioniPg::collegamentoPerso(GuastoMotore g) const
{
    if (numeroJet(g) != ErrDb::ConnessionePersa)
        return g;
    if (g.messaggio.contains(QLatin1String("FATAL:")) || g.messaggio.contains(QLatin1String("PANIC:")))
        m_parolePerdita = paroleDelServer(g.messaggio);
    else if (!m_parolePerdita.isEmpty())
        g.messaggio = m_parolePerdita;
    return g;
}

// Used when nothing was sent. The text is libpq's connection error, or a fixed phrase when libpq
// has none, and stored server words may still replace it.
GuastoMotore IstruzioniPg::senzaCollegamento() const
{
    GuastoMotore g;
    g.tabella = &numeroPostgres;
    g.statoSql = QStringLiteral("08006");
    g.messaggio = testoLibpq(QString::fromUtf8(PQerrorMessage(m_c)));
    if (g.messaggio.isEmpty()) g.messaggio = QStringLiteral("no connection to the server");
    return collegamentoPerso(g);
}

GuastoMotore guastoPsql(const QSqlError &e)
{
    // Qt's mapping gives the number and text; the code is then replaced by the driver's native
    // code, its SQLSTATE.
    GuastoMotore g = guastoQt(e, &numeroPostgres, true);
    g.statoSql = e.nativeErrorCode();
    return g;
}

ParametroPg parametroPg(const QVariant &v)
{
    ParametroPg p;
    if (valoreLegatoNullo(v)) {
        p.nullo = true;
        return p;
    }
    // Each kind is written as the server parses it from text. tipo stays 0 except for timestamps
    // and bytea, so the server infers the rest from where the placeholder stands.
    switch (v.metaType().id()) {
    case QMetaType::Bool: p.testo = v.toBool() ? "true" : "false"; break;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::LongLong: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::Long:
        p.testo = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULongLong: case QMetaType::UChar:
    case QMetaType::ULong:
        p.testo = QByteArray::number(v.toULongLong());
        break;
    case QMetaType::Double: case QMetaType::Float: {
        // NaN and the infinities use the spellings the server's float input accepts. Other values
        // use the shortest form that reads back to the same double, e.g. 0.1 as "0.1".
        const double d = v.toDouble();
        if (std::isnan(d)) p.testo = "NaN";
        else if (std::isinf(d)) p.testo = d > 0 ? "Infinity" : "-Infinity";
        else p.testo = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QMetaType::QDate: p.testo = v.toDate().toString(Qt::ISODate).toLatin1(); break;
    // Qt::ISODate would drop the milliseconds; this pattern keeps them, e.g. 09:05:03.250.
    case QMetaType::QTime: p.testo = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1(); break;
    case QMetaType::QDateTime: {
        // The date and time as written, without a zone: the columns keep no zone, and an instant
        // would be moved into the session's zone (a summer hour, a day at midnight).
        const QDateTime dt = v.toDateTime();
        const QDate g = dt.date();
        const QTime o = dt.time();
        p.testo = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", g.year(), g.month(), g.day(), o.hour(), o.minute(),
                                    o.second(), o.msec())
                      .toLatin1();
        p.tipo = kTimestamp;
        break;
    }
    case QMetaType::QByteArray: {
        size_t n = 0;
        const QByteArray b = v.toByteArray();
        // The escaped length n counts the terminating zero, hence n - 1 bytes. Typing the value as
        // bytea makes the server decode the escape into bytes.
        unsigned char *e = PQescapeBytea(reinterpret_cast<const unsigned char *>(b.constData()), static_cast<size_t>(b.size()), &n);
        p.testo = QByteArray(reinterpret_cast<const char *>(e), n > 0 ? static_cast<qsizetype>(n) - 1 : 0);
        PQfreemem(e);
        p.tipo = kBytea;
        break;
    }
    default: p.testo = v.toString().toUtf8(); break;
    }
    return p;
}

RisultatoPg::~RisultatoPg()
{
    if (m_r) PQclear(m_r);
}

RisultatoPg &RisultatoPg::operator=(RisultatoPg &&o) noexcept
{
    if (this != &o) {
        if (m_r) PQclear(m_r);
        m_r = o.m_r;
        o.m_r = nullptr;
    }
    return *this;
}

int RisultatoPg::righe() const { return m_r ? PQntuples(m_r) : 0; }
int RisultatoPg::colonne() const { return m_r ? PQnfields(m_r) : 0; }

int RisultatoPg::modificate() const
{
    return m_r ? QByteArray(PQcmdTuples(m_r)).toInt() : 0;
}

QByteArray RisultatoPg::comando() const { return m_r ? QByteArray(PQcmdStatus(m_r)) : QByteArray(); }

QString RisultatoPg::nome(int colonna) const { return QString::fromUtf8(PQfname(m_r, colonna)); }

QMetaType RisultatoPg::meta(int colonna) const { return metaPg(PQftype(m_r, colonna)); }

QVariant RisultatoPg::valore(int riga, int colonna) const
{
    const Oid tipo = PQftype(m_r, colonna);
    const QMetaType m = metaPg(tipo);
    if (PQgetisnull(m_r, riga, colonna))
        return QVariant(m, nullptr);
    const char *v = PQgetvalue(m_r, riga, colonna);
    const qsizetype n = PQgetlength(m_r, riga, colonna);
    switch (m.id()) {
    case QMetaType::Bool: return QVariant(v[0] == 't');
    case QMetaType::QString: return QString::fromUtf8(v, n);
    // Non-negative values are read unsigned, so the variant holds qulonglong for them and
    // qlonglong for negatives.
    case QMetaType::LongLong:
        if (v[0] == '-') return QByteArray::fromRawData(v, n).toLongLong();
        return QByteArray::fromRawData(v, n).toULongLong();
    case QMetaType::Int: return QByteArray::fromRawData(v, n).toInt();
    case QMetaType::Double: {
        // Numeric stays as its exact text, since a double would round digits such as
        // 12345678901234567890.12.
        if (tipo == kNumeric) return QString::fromLatin1(v, n);
        bool ok = false;
        const double d = QByteArray::fromRawData(v, n).toDouble(&ok);
        if (ok) return d;
        if (qstricmp(v, "NaN") == 0) return std::nan("");
        if (qstricmp(v, "Infinity") == 0) return HUGE_VAL;
        if (qstricmp(v, "-Infinity") == 0) return -HUGE_VAL;
        return QVariant();
    }
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(v, n), Qt::ISODate);
    case QMetaType::QDateTime: {
        // A time without zone is taken as UTC, as Qt's driver takes it.
        QString t = QString::fromLatin1(v, n);
        // Starting at index 11 skips the date and its separator, so the date's hyphens are not
        // taken for an offset. A time with no sign and no Z gets Z appended and reads as UTC.
        const QStringView ora = QStringView(t).mid(11);
        if (!(ora.contains(QLatin1Char('-')) || ora.contains(QLatin1Char('+')) || ora.endsWith(QLatin1Char('Z'))))
            t += QLatin1Char('Z');
        return QDateTime::fromString(t, Qt::ISODate);
    }
    case QMetaType::QByteArray: {
        size_t lung = 0;
        unsigned char *d = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &lung);
        QByteArray b(reinterpret_cast<const char *>(d), static_cast<qsizetype>(lung));
        PQfreemem(d);
        return b;
    }
    default: return QVariant();
    }
}

IstruzioniPg::Istruzione &IstruzioniPg::istruzione(const QString &sql)
{
    const auto it = m_istruzioni.find(sql);
    if (it != m_istruzioni.end())
        return it->second;
    // The texts of a program are few; a bound keeps one that builds texts without end in check.
    if (m_istruzioni.size() >= 512)
        svuota();
    // A new entry starts with an empty name, so esegui prepares it on first use. When 512 texts
    // were held, the map was cleared first, which also invalidates any reference handed out
    // before.
    return m_istruzioni.emplace(sql, Istruzione{}).first->second;
}

void IstruzioniPg::svuota()
{
    // DEALLOCATE ALL costs a round trip, so it is sent only if some entry was prepared.
    // m_contatore is not reset, so later names never collide with any that a failed DEALLOCATE
    // left on the server.
    bool preparate = false;
    for (const auto &[t, i] : m_istruzioni) preparate = preparate || !i.nome.isEmpty();
    m_istruzioni.clear();
    if (preparate) {
        try {
            comandi({QByteArrayLiteral("DEALLOCATE ALL")});
        } catch (const AppError &) {
            // a statement left on the server only takes its memory
        }
    }
}

void IstruzioniPg::comandi(const std::vector<QByteArray> &c)
{
    Esito e = esegui(c, nullptr, QString(), {}, {});
    if (!e.riuscito) sollevaGuasto(e.guasto);
}

IstruzioniPg::Esito IstruzioniPg::esegui(const std::vector<QByteArray> &prima, Istruzione *istr, const QString &sql,
                                        const std::vector<ParametroPg> &valori, const std::vector<QByteArray> &dopo)
{
    Esito esito;
    const auto fallito = [&](const PGresult *r) {
        esito.riuscito = false;
        esito.guasto = collegamentoPerso(guastoRisultato(m_c, r));
    };
    // What Qt's driver may have left unread goes first, as it does itself.
    while (PGresult *r = PQgetResult(m_c)) PQclear(r);
    const bool statement = !sql.isNull();
    const int n = static_cast<int>(valori.size());
    std::vector<const char *> testi(valori.size());
    std::vector<int> lunghezze(valori.size());
    std::vector<Oid> tipi(valori.size());
    // The arrays point into the buffers of valori, which must outlive the sends. With no format
    // array every value goes as text, read to its terminating zero; a null value gets a null
    // pointer.
    for (size_t k = 0; k < valori.size(); ++k) {
        testi[k] = valori[k].nullo ? nullptr : valori[k].testo.constData();
        lunghezze[k] = static_cast<int>(valori[k].testo.size());
        tipi[k] = valori[k].tipo;
    }
    // Pipeline mode queues every command before any reply is read. Failing to enter it reports the
    // connection's error.
    if (PQenterPipelineMode(m_c) != 1) {
        fallito(nullptr);
        return esito;
    }
    enum class Voce : uint8_t { Prima, Preparazione, Principale, Dopo };
    std::vector<Voce> voci;
    bool inviato = true;
    for (const QByteArray &c : prima) {
        inviato = inviato && PQsendQueryParams(m_c, c.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        voci.push_back(Voce::Prima);
    }
    QByteArray nomeNuovo;
    if (statement) {
        const QByteArray testo = numeraSegnaposto(sql, n).toUtf8();
        // An unnamed entry is prepared in this same pipeline under a fresh name, e.g. evasord_s3
        // for this object's third preparation, and run by that name at once. Without an entry, the
        // text goes out with its values unprepared.
        if (istr && istr->nome.isEmpty()) {
            nomeNuovo = "evasord_s" + QByteArray::number(++m_contatore);
            inviato = inviato && PQsendPrepare(m_c, nomeNuovo.constData(), testo.constData(), n, tipi.data()) == 1;
            voci.push_back(Voce::Preparazione);
        }
        if (istr)
            inviato = inviato && PQsendQueryPrepared(m_c, (istr->nome.isEmpty() ? nomeNuovo : istr->nome).constData(), n,
                                                     testi.data(), lunghezze.data(), nullptr, 0) == 1;
        else
            inviato = inviato && PQsendQueryParams(m_c, testo.constData(), n, tipi.data(), testi.data(),
                                                   lunghezze.data(), nullptr, 0) == 1;
        voci.push_back(Voce::Principale);
    }
    for (const QByteArray &c : dopo) {
        inviato = inviato && PQsendQueryParams(m_c, c.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        voci.push_back(Voce::Dopo);
    }
    inviato = inviato && PQpipelineSync(m_c) == 1;
    // After a failed send, the pending results are drained and pipeline mode is left, so the
    // connection stays usable.
    if (!inviato) {
        fallito(nullptr);
        while (PGresult *r = PQgetResult(m_c)) PQclear(r);
        PQexitPipelineMode(m_c);
        return esito;
    }
    // Results come back in the order sent. With prima = {BEGIN} and a new entry, voci is Prima,
    // Preparazione, Principale. Only the first failure is kept; the server skips the rest, which
    // come back as PIPELINE_ABORTED and are ignored.
    for (const Voce v : voci) {
        PGresult *r = PQgetResult(m_c);
        if (!r) { // the link broke
            if (esito.riuscito) fallito(nullptr);
            break;
        }
        const ExecStatusType s = PQresultStatus(r);
        const bool bene = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
        if (!bene && s != PGRES_PIPELINE_ABORTED && esito.riuscito) {
            fallito(r);
            esito.falliPrima = v == Voce::Prima;
        }
        // The name is stored only when preparing succeeded, so a failed preparation is tried again
        // on the next run.
        if (v == Voce::Preparazione && bene) istr->nome = nomeNuovo;
        // The statement's result is moved into the Esito, which then owns it. Every other result
        // is freed, and the NULL that ends each command's results in pipeline mode is consumed.
        if (v == Voce::Principale && bene) esito.risultato = RisultatoPg(r);
        else PQclear(r);
        while (PGresult *altro = PQgetResult(m_c)) PQclear(altro); // the end of this command's results
    }
    // The synchronisation point ends the pipeline.
    while (PGresult *r = PQgetResult(m_c)) {
        // Results up to and including the sync are discarded, leaving the connection idle so
        // pipeline mode can be left.
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync) break;
    }
    if (PQexitPipelineMode(m_c) != 1 && esito.riuscito) fallito(nullptr);
    return esito;
}
