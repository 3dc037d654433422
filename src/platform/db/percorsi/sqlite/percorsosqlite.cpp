#include "percorsosqlite.h"

#include "apertura.h"
#include "catalogo.h"
#include "esecuzione.h"
#include "filesqlite.h"
#include "funzionisqlite.h"
#include "handlesqlite.h"
#include "traduttoresql.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

PercorsoSqlite::PercorsoSqlite(QString nomeQt, sqlite3 *handle) : PercorsoQt(std::move(nomeQt), MotoreDb::SQLite)
{
    // The translated statements call the library's own functions for Jet's meaning.
    registraFunzioniJet(handle);
    m_letture = std::make_unique<IstruzioniSqlite>(handle);
    m_versioneSchema = m_letture->versioneSchema();
}

PercorsoSqlite::~PercorsoSqlite() = default;

int PercorsoSqlite::esegui(const Traduzione &t)
{
    return m_letture->esegui(legaLetterali(t.sql, t.tipo != TipoIstruzione::Select));
}

namespace {

// A statement of the library's own, prepared on the engine's own handle.
class IstruzioneSqlite final : public IstruzionePropria {
public:
    IstruzioneSqlite(const QString &testo, sqlite3_stmt *s) : IstruzionePropria(testo), stmt(s) {}
    ~IstruzioneSqlite() override { sqlite3_finalize(stmt); }
    IstruzioneSqlite(const IstruzioneSqlite &) = delete;
    IstruzioneSqlite &operator=(const IstruzioneSqlite &) = delete;

    sqlite3_stmt *const stmt;
};

} // namespace

std::unique_ptr<IstruzionePropria> PercorsoSqlite::preparaPropria(const QString &sql)
{
    return std::make_unique<IstruzioneSqlite>(sql, m_letture->preparaTesto(sql));
}

EsitoProprio PercorsoSqlite::esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool)
{
    EsitoProprio e;
    e.modificate = m_letture->eseguiPropria(static_cast<IstruzioneSqlite &>(istr).stmt, valori, colonne, e.valori);
    e.riga = colonne > 0 && !e.valori.empty();
    return e;
}

bool PercorsoSqlite::verifica(IstruzionePropria &istr, const std::vector<QVariant> &valori)
{
    if (m_livello > 0)
        return Percorso::verifica(istr, valori);
    inizia();
    try {
        const bool trovata = Percorso::verifica(istr, valori);
        conferma();
        return trovata;
    } catch (...) {
        annulla();
        throw;
    }
}

void PercorsoSqlite::comando(const QString &sql) { m_letture->esegui(TestoLegato{sql, {}}); }

void PercorsoSqlite::iniziaLivello()
{
    comando(m_livello == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + puntoLivello(m_livello + 1));
    ++m_livello;
}

void PercorsoSqlite::confermaLivello()
{
    if (m_livello > 1) {
        comando(QStringLiteral("RELEASE SAVEPOINT ") + puntoLivello(m_livello));
        --m_livello;
        return;
    }
    // A commit refused while other users read keeps the transaction open: the caller may retry
    // or roll back.
    comando(QStringLiteral("COMMIT"));
    m_livello = 0;
}

void PercorsoSqlite::annullaLivello()
{
    if (m_livello > 1) {
        annullaPuntoLivello([this](const QString &sql) { comando(sql); });
        return;
    }
    m_livello = 0;
    try {
        comando(QStringLiteral("ROLLBACK"));
    } catch (const AppError &) {
        // SQLite has rolled back already (a full disk, an I/O error)
    }
}

GuastoMotore PercorsoSqlite::guastoDi(const QSqlQuery &q) const { return guastoSqlite(q.lastError()); }

GuastoMotore PercorsoSqlite::guastoDb() const { return guastoSqlite(db().lastError()); }

void PercorsoSqlite::impostaAttesaBlocchi(int ms) { impostaSqlite(db(), ms); }

std::shared_ptr<const TabellaCatalogo> PercorsoSqlite::tabella(const QString &nome)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // The table's own spelling, looked up without regard to case.
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
    q.addBindValue(nome);
    // a table the engine could not describe is not a table it lacks
    if (!q.exec())
        sollevaGuasto(guastoDi(q));
    if (!q.next())
        return nullptr;
    const QString vero = q.value(0).toString();
    q.finish();
    bool semplice = false; // a table (not a view) without triggers
    q.prepare(QStringLiteral("SELECT (SELECT type FROM sqlite_master WHERE name = ?) = 'table' AND NOT EXISTS"
                             " (SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE)"));
    q.addBindValue(vero);
    q.addBindValue(vero);
    if (q.exec() && q.next()) semplice = q.value(0).toInt() != 0;
    q.finish();
    QString quotato = vero;
    quotato.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quotato)))
        sollevaGuasto(guastoDi(q));
    std::vector<ColonnaCatalogo> colonne;
    std::vector<std::pair<int, int>> chiave; // (position in key, column)
    while (q.next()) {
        ColonnaCatalogo c;
        c.nome = q.value(1).toString();
        c.tipo = tipoDaDichiarazione(q.value(2).toString());
        c.nonNullo = q.value(3).toInt() != 0;
        c.nullaSeTaciuta = semplice && q.value(4).isNull();
        const int pk = q.value(5).toInt();
        if (pk > 0) {
            chiave.emplace_back(pk, static_cast<int>(colonne.size()));
            c.nonNullo = true;
        }
        colonne.push_back(std::move(c));
    }
    std::sort(chiave.begin(), chiave.end());
    std::vector<int> k;
    for (const auto &p : chiave) k.push_back(p.second);
    return std::make_shared<const TabellaCatalogo>(vero, std::move(colonne), std::move(k));
}

void PercorsoSqlite::dimenticaIstruzioni()
{
    m_letture->svuota();
    m_versioneSchema = m_letture->versioneSchema();
}

bool PercorsoSqlite::schemaCambiatoDaAltri()
{
    if (m_livello > 0 && m_transazioneSchema == m_transazioni)
        return false;
    const int v = m_letture->versioneSchema();
    if (m_livello > 0) m_transazioneSchema = m_transazioni;
    if (v == m_versioneSchema)
        return false;
    m_versioneSchema = v;
    altrove();
    return true;
}

void PercorsoSqlite::leggiRighe(const Traduzione &t, LettoreRighe &lettore)
{
    const TestoLegato legato = legaLetterali(t.sql);
    IstruzioniSqlite::Lettura &l = m_letture->prepara(legato.sql);
    int n = 0;
    // Described after the first step: a statement whose table's schema changed is prepared
    // again there, and only then gives the columns the table has now.
    const auto descrivi = [&](bool ripreparata) {
        if (ripreparata) {
            l.forma.reset();
            schemaCambiatoDaAltri();
        }
        n = numeroColonne(l.stmt);
        lettore.colonne(n, l.forma, [&](int i) { return nomeColonna(l.stmt, i); }, [](int) { return QMetaType(); });
    };
    QByteArray grezzo;
    m_letture->leggi(l, legato.valori, descrivi, [&](sqlite3_stmt *s) {
        QVariant *riga = lettore.riga();
        for (int i = 0; i < n; ++i) {
            riga[i] = valoreColonna(s, i, &grezzo);
            if (!grezzo.isNull()) {
                lettore.byteMemorizzati(&riga[i], std::move(grezzo));
                grezzo = QByteArray();
            }
        }
    });
}

namespace {

// Whether the file's header says it is in the write-ahead log (its read and write versions 2).
bool inLog(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(20);
    return h.size() == 20 && h.startsWith(QByteArrayLiteral("SQLite format 3\0")) && h[18] == 2 && h[19] == 2;
}

} // namespace

std::unique_ptr<PercorsoSqlite> PercorsoSqlite::apri(const QString &percorso, bool solaLettura)
{
    const QFileInfo fi(percorso);
    if (!fi.exists())
        throw erroreDb(ErrDb::FileNonTrovato, percorso);
    // Never opened: SQLite would take a folder for a new database, and wait on a pipe.
    if (fi.isDir())
        throw AppError(ErrDb::FileNonTrovato, QStringLiteral("%1 è una cartella, non il file di un database").arg(percorso));
    if (!fi.isFile())
        throw AppError(ErrDb::FileNonTrovato,
                       QStringLiteral("%1 non è un file ma una pipe, un dispositivo o un socket: non è il file di un database")
                           .arg(percorso));
    const QString nomeQt = nuovoNomeQt();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeQt);
        db.setDatabaseName(percorso);
        if (solaLettura) {
            // A file in the log that no program has open (its shared memory is not there) is read
            // as it stands: SQLite would otherwise make the log's files beside it, on a
            // read-only disk fail for want of them.
            if (inLog(percorso) && !QFileInfo::exists(percorso + QStringLiteral("-shm"))) {
                db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                                   QStringLiteral("?immutable=1"));
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            } else {
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            }
        }
        if (!db.open()) {
            const GuastoMotore g = guastoSqlite(db.lastError());
            togliConnessione(db, nomeQt);
            sollevaGuasto(g);
        }
        impostaSqlite(db, FileSqlite::kAttesaPredefinitaMs);
        // SQLite opens anything; the first read tells whether it is a database.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            GuastoMotore g = guastoSqlite(q.lastError());
            q = QSqlQuery();
            togliConnessione(db, nomeQt);
            if (numeroJet(g) == ErrDb::NonDatabase) throw erroreDb(ErrDb::NonDatabase, percorso);
            sollevaGuasto(g);
        }
        q.finish();
        FileSqlite::prepara(db, solaLettura);
        return std::make_unique<PercorsoSqlite>(nomeQt, handleSqlite(db));
    }
}
