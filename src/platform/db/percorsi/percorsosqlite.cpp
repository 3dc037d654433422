/*
 * Runs the SQLite route: plain statements, record-set reads, the record sets' own prepared
 * statements and transaction commands all go through one IstruzioniSqlite on the engine handle,
 * while Qt's driver opens and checks the file. The constructor registers the Jet functions before
 * any statement and takes the schema version as the reference. schemaCambiatoDaAltri and
 * dimenticaIstruzioni keep that reference in step, so a schema change made by another connection
 * is reported once. The static apri opens and prepares the file as a Qt connection and gives back
 * that connection's name.
 */
#include "percorsosqlite.h"

#include "apertura.h"
#include "esecuzione.h"
#include "filesqlite.h"
#include "funzionisqlite.h"
#include "traduttoresql.h"

#include <QFileInfo>
#include <QSqlError>
#include <sqlite3.h>

PercorsoSqlite::PercorsoSqlite(QString nomeQt, sqlite3 *handle)
    : PercorsoQt(std::move(nomeQt), MotoreDb::SQLite, false)
{
    // The translated statements call the library's own functions for Jet's meaning.
    registraFunzioniJet(handle);
    m_letture = std::make_unique<IstruzioniSqlite>(handle);
    // The reference for schemaCambiatoDaAltri: a later read that differs from it means the schema
    // changed since the catalogue was read.
    m_versioneSchema = m_letture->versioneSchema();
}

PercorsoSqlite::~PercorsoSqlite() = default;

int PercorsoSqlite::esegui(const Traduzione &t)
{
    // Every statement but a Select passes true as the second flag of legaLetterali; the count
    // returned is whatever IstruzioniSqlite::esegui gives for the bound text.
    return m_letture->esegui(legaLetterali(t.sql, t.tipo != TipoIstruzione::Select));
}

// The deleter of IstruzionePropria's statement pointer: the statement is finalized when that
// pointer is reset or destroyed.
void FinalizzaSqlite::operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }

// Resetting finalizes any statement prepared before for the same istruzione, so preparing again
// keeps only the new one.
void PercorsoSqlite::preparaPropria(IstruzionePropria &istr) { istr.stmt.reset(m_letture->preparaTesto(istr.sql)); }

EsitoProprio PercorsoSqlite::esegui(IstruzionePropria &istr, const std::vector<QVariant> &valori, int colonne, bool)
{
    EsitoProprio e;
    // The scrive flag is not used on this route; the values read land in e.valori.
    e.modificate = m_letture->eseguiPropria(istr.stmt.get(), valori, colonne, e.valori);
    // A row counts as found only when columns were asked for and values came back: with colonne 0,
    // riga stays false even after a write.
    e.riga = colonne > 0 && !e.valori.empty();
    return e;
}

void PercorsoSqlite::eseguiTransazione(const QString &sql)
{
    // A transaction command has no literals, so its value list is empty.
    m_letture->esegui(TestoLegato{sql, {}}); // the same few texts again and again: kept prepared
}

void PercorsoSqlite::dimenticaIstruzioni()
{
    m_letture->svuota();
    // Once the kept statements are dropped, the current version becomes the reference, so a change
    // seen before this call is not reported again.
    m_versioneSchema = m_letture->versioneSchema();
}

bool PercorsoSqlite::schemaCambiatoDaAltri()
{
    // Inside a transaction the version is read once: with level 1, m_transazioni 7 and
    // m_transazioneSchema 7, nothing is read and the answer is false.
    if (m_livello > 0 && m_transazioneSchema == m_transazioni)
        return false;
    const int v = m_letture->versioneSchema();
    // Recorded only inside a transaction; outside one, every call reads the version.
    if (m_livello > 0) m_transazioneSchema = m_transazioni;
    if (v == m_versioneSchema)
        return false;
    m_versioneSchema = v;
    // Called only when the version differs, after the new version has become the reference.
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
            // The kept shape describes the old columns, so it is cleared, and the version check
            // can then call altrove.
            l.forma.reset();
            schemaCambiatoDaAltri();
        }
        n = numeroColonne(l.stmt);
        // No column types are given: the type callback returns an empty QMetaType for every
        // column.
        lettore.colonne(n, l.forma, [&](int i) { return nomeColonna(l.stmt, i); }, [](int) { return QMetaType(); });
    };
    QByteArray grezzo;
    m_letture->leggi(l, legato.valori, descrivi, [&](sqlite3_stmt *s) {
        QVariant *riga = lettore.riga();
        for (int i = 0; i < n; ++i) {
            // When valoreColonna fills grezzo, those bytes go to the reader for this cell, and
            // grezzo is reset to null so the next column starts from a null array.
            riga[i] = valoreColonna(s, i, &grezzo);
            if (!grezzo.isNull()) {
                lettore.grezzo(&riga[i], std::move(grezzo));
                grezzo = QByteArray();
            }
        }
    });
}

QString PercorsoSqlite::apri(const QString &percorso, bool solaLettura)
{
    const QFileInfo fi(percorso);
    // A missing path or a directory fails with FileNonTrovato before Qt's driver is involved.
    if (!fi.exists() || !fi.isFile())
        throw erroreDb(ErrDb::FileNonTrovato, percorso);
    const QString nomeQt = nuovoNomeQt();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeQt);
        db.setDatabaseName(percorso);
        if (solaLettura) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const GuastoMotore g = guastoSqlite(db.lastError());
            togliConnessione(db, nomeQt);
            sollevaGuasto(g);
        }
        // Extended codes and the busy timeout are set before the first read, so a failure of that
        // read carries the extended code that guastoSqlite maps.
        impostaSqlite(db, FileSqlite::kAttesaPredefinitaMs);
        // SQLite opens anything; the first read tells whether it is a database.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            GuastoMotore g = guastoSqlite(q.lastError());
            // The query is released before the connection is removed, since it still refers to
            // that connection.
            q = QSqlQuery();
            togliConnessione(db, nomeQt);
            // NotADB is raised with the path; any other failure goes out as mapped.
            if (numeroJet(g) == ErrDb::NonDatabase) throw erroreDb(ErrDb::NonDatabase, percorso);
            sollevaGuasto(g);
        }
        q.finish();
        // prepara applies the busy timeout again with its default, then the collation, synchronous
        // mode and journal.
        FileSqlite::prepara(db, solaLettura);
    }
    return nomeQt;
}
