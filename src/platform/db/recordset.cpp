/*
 * Runs a translated SELECT through the connection's route, keeps every row's cells, and lets the
 * caller move over them, search them and write them back. `Lettore` receives the columns and rows
 * from the route. The field description (`Forma`: fields, base tables, name caches and write
 * plans) is shared with the route's cached statement, so the same text is described once. `AddNew`
 * or `Edit` starts a write, `ScriviCampo` fills `m_buffer` and `m_legati`, and `Update` builds or
 * reuses a `Piano` for each base table: an INSERT, or an UPDATE that compares every other field as
 * read. It runs the plan on the route and copies the results into the stored row. Cells whose
 * value the table decided are marked `kDaRileggere` and read back by key when they are needed.
 */
#include "recordset.h"

#include "connessione.h"
#include "dialetto.h"
#include "errori.h"
#include "esecuzione.h"
#include "percorso.h"
#include "valoricampo.h"

namespace {

// The statement kept by the connection's route, kept by the plan while the route keeps it.
IstruzionePropria &istruzioneDelPiano(Connessione &cn, const QString &sql, IstruzionePropria *&istruzione, uint64_t &generazione)
{
    // The pointer into the route's statements is reused for as long as the connection's generation
    // stays the same. When the generation moves, the statement is looked up on the route again.
    if (!istruzione || generazione != cn.generazione()) {
        istruzione = &cn.percorso().propria(sql);
        generazione = cn.generazione();
    }
    return *istruzione;
}

} // namespace

// The rows are read straight away, so a recordset is complete once it is constructed.
Recordset::Recordset(std::shared_ptr<Connessione> connessione, const QString &sql, int16_t tipo)
    : m_connessione(connessione), m_dialetto(&connessione->percorso().dialetto()), m_tipo(tipo)
{
    leggi(sql);
}

Recordset::~Recordset() = default;

Connessione &Recordset::conn() const
{
    // A weak reference: a recordset does not keep its connection open, and using it after the
    // connection has closed throws.
    const auto c = m_connessione.lock();
    if (!c)
        throw erroreDb(ErrDb::OdbcFallito, QStringLiteral("la connessione del recordset è chiusa"));
    return *c;
}

class Recordset::Lettore final : public LettoreRighe {
public:
    Lettore(Recordset &r, const Traduzione &t) : m_r(r), m_t(t) {}
    void colonne(int n, std::shared_ptr<FormaRecordset> &forma, const std::function<QString(int)> &nome,
                 const std::function<QMetaType(int)> &meta) override
    {
        // `forma` is the route's slot for this statement, so a form built here is reused by the
        // next read of the same text.
        m_r.m_f = forma;
        // A negative count takes the number of columns from the form passed in, which must then
        // exist.
        if (n < 0) {
            n = static_cast<int>(m_r.m_f->campi.size());
        } else if (!m_r.m_f || static_cast<int>(m_r.m_f->campi.size()) != n) {
            m_r.m_f = std::make_shared<Forma>();
            m_r.preparaCampi(m_t, n, nome, meta);
            forma = m_r.m_f;
        }
        m_r.m_colonne = n;
        // Every row added after this holds `n` cells.
        m_r.m_celle.imposta(n);
    }
    QVariant *riga() override { return m_r.m_celle.aggiungi(); }
    // The stored bytes are looked up later by the cell's address.
    void byteMemorizzati(QVariant *cella, QByteArray &&byte) override { m_r.m_grezzi.emplace(cella, std::move(byte)); }
    int righe() const override { return m_r.righe(); }
    const std::shared_ptr<FormaRecordset> &forma() const override { return m_r.m_f; }

private:
    Recordset &m_r;
    const Traduzione &m_t;
};

void Recordset::leggi(const QString &sql)
{
    Connessione &c = conn();
    const auto t = c.traduttore().traduci(sql);
    if (t->tipo != TipoIstruzione::Select)
        throw erroreSintassi(QStringLiteral("un recordset si apre su una SELECT"));
    // The route's mark, the text and the catalogue version are recorded before the read. Writes
    // use them later to tell whether anything has changed since.
    m_segnoLettura = c.percorso().segnoLettura();
    m_testoLetto = sql;
    m_versioneLetta = c.catalogo().versione();
    Lettore lettore(*this, *t);
    c.percorso().leggi(*t, lettore);
}

void Recordset::preparaCampi(const Traduzione &tradotta, int n, const std::function<QString(int)> &nome,
                             const std::function<QMetaType(int)> &meta)
{
    m_colonne = n;
    Connessione &cn = conn();
    std::shared_ptr<const Traduzione> rifatta;
    // If the catalogue changed after the read, the text is translated again, so the columns are
    // described as the tables are now.
    if (cn.catalogo().versione() != m_versioneLetta)
        rifatta = cn.traduttore().traduci(m_testoLetto);
    const Traduzione &t = rifatta ? *rifatta : tradotta;
    const std::vector<ColonnaRisultato> colonne = t.colonneNote ? colonneRisultato(t) : std::vector<ColonnaRisultato>();
    // The translation's own description is used only if it has exactly as many columns as the
    // engine returned.
    bool noti = t.colonneNote && static_cast<int>(colonne.size()) == n;
    std::vector<QString> nomi(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) nomi[static_cast<size_t>(i)] = nome(i);
    // The statement's own description must agree with what the engine returned.
    for (int i = 0; noti && i < n; ++i) {
        const ColonnaRisultato &c = colonne[static_cast<size_t>(i)];
        // A qualified column is matched against its base column's name, an unqualified one against
        // its output name. An empty expected name always matches.
        const QString &atteso = c.qualificatore.isEmpty() ? c.nome : c.colonnaBase;
        if (!atteso.isEmpty() && !stessoNome(atteso, nomi[static_cast<size_t>(i)]))
            noti = false;
    }
    m_f->campi.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Campo &c = m_f->campi[static_cast<size_t>(i)];
        if (noti) c.info = colonne[static_cast<size_t>(i)];
        // Falls back to the name the engine reports.
        if (c.info.nome.isEmpty()) c.info.nome = nomi[static_cast<size_t>(i)];
        c.tipo = c.info.tipo;
        if (c.tipo == TipoCampo::Sconosciuto) c.tipo = tipoDaMeta(meta(i));
        m_f->nomi.aggiungi(c.info.qualificatore, c.info.nome);
    }
    // The base tables that writes go to: one per table (or alias) of the statement.
    for (int i = 0; i < n; ++i) {
        Campo &c = m_f->campi[static_cast<size_t>(i)];
        if (c.info.tabellaBase.isEmpty()) continue;
        // Finds an existing base with the same source (alias) and table. If several match, the
        // last one wins.
        int b = -1;
        for (size_t k = 0; k < m_f->basi.size(); ++k)
            if (stessoNome(m_f->basi[k].fonte, c.info.fonte) && stessoNome(m_f->basi[k].tabella, c.info.tabellaBase))
                b = static_cast<int>(k);
        if (b < 0) {
            Base nuova;
            nuova.fonte = c.info.fonte;
            nuova.tabella = c.info.tabellaBase;
            // A table missing from the catalogue gives no key names, so `chiave` stays empty and
            // the base cannot be updated or deleted from.
            nuova.catalogo = cn.catalogo().tabella(nuova.tabella);
            nuova.versione = cn.catalogo().versione();
            if (nuova.catalogo)
                for (int k : nuova.catalogo->chiave())
                    nuova.nomiChiave.push_back(nuova.catalogo->colonne()[static_cast<size_t>(k)].nome);
            // Each key slot is -1 until a field of the statement is found for that key column.
            nuova.chiave.assign(nuova.nomiChiave.size(), -1);
            m_f->basi.push_back(std::move(nuova));
            b = static_cast<int>(m_f->basi.size()) - 1;
        }
        Base &base = m_f->basi[static_cast<size_t>(b)];
        base.colonne.push_back(i);
        // The first field naming each key column fills its slot.
        for (size_t k = 0; k < base.nomiChiave.size(); ++k)
            if (base.chiave[k] < 0 && stessoNome(base.nomiChiave[k], c.info.colonnaBase))
                base.chiave[k] = i;
        c.base = b;
    }
}

// ------------------------------------------------------------------ navigation

bool Recordset::Eof() const { return !m_correnteEliminata && m_pos >= righe(); }

// An empty set is at both Bof and Eof. A deleted current row is not Bof even at position 0.
bool Recordset::Bof() const { return righe() == 0 || (m_pos < 0 && !m_correnteEliminata); }

void Recordset::MoveFirst()
{
    m_pos = 0;
    m_correnteEliminata = false;
}

void Recordset::MoveLast()
{
    // On an empty set the position becomes 0, which equals `righe()`, so Eof is true.
    m_pos = righe() > 0 ? righe() - 1 : 0;
    m_correnteEliminata = false;
}

void Recordset::MoveNext()
{
    if (m_correnteEliminata) {
        m_correnteEliminata = false; // the row after the deleted one now stands at its place
        return;
    }
    // The position can go one past the last row (Eof) but no further.
    if (m_pos >= righe())
        throw erroreDb(ErrDb::NessunRecordCorrente);
    ++m_pos;
}

void Recordset::MovePrevious()
{
    if (m_correnteEliminata) {
        m_correnteEliminata = false;
        // The row before the deleted one: with the row at 2 deleted, the position moves to 1.
        --m_pos;
        return;
    }
    // The position can go down to -1 (Bof) but no further.
    if (m_pos < 0)
        throw erroreDb(ErrDb::NessunRecordCorrente);
    --m_pos;
}

int32_t Recordset::AbsolutePosition() const { return haRigaCorrente() ? m_pos : -1; }

void Recordset::VaiAPosizione(int32_t posizione)
{
    if (posizione < 0 || posizione >= righe())
        throw erroreDb(ErrDb::NessunRecordCorrente);
    m_pos = posizione;
    m_correnteEliminata = false;
}

bool Recordset::cercaDa(int inizio)
{
    // Builds, for one row, a function that converts a column's cell by the field's type, which is
    // the form `Criterio` tests against.
    const auto valore = [&](int riga) {
        return [this, riga](int c) { return daMotore(cella(riga, c), m_f->campi[static_cast<size_t>(c)].tipo); };
    };
    // A linear scan. A negative start is treated as 0.
    for (int r = std::max(inizio, 0); r < righe(); ++r) {
        if (m_criterio->soddisfatto(valore(r))) {
            m_pos = r;
            m_correnteEliminata = false;
            m_nessunaCorrispondenza = false;
            return true;
        }
    }
    // On no match, the current position is left unchanged.
    m_nessunaCorrispondenza = true;
    return false;
}

void Recordset::FindFirst(const QString &criterio)
{
    // The criterion is recompiled only when its text changes. Field names are resolved through the
    // form's name index.
    if (!m_criterio || m_criterio->testo() != criterio) {
        auto c = std::make_unique<Criterio>(criterio);
        c->collega([this](QStringView nome) { return m_f->nomi.trova(nome); });
        m_criterio = std::move(c);
    }
    cercaDa(0);
}

void Recordset::FindNext(const QString &criterio)
{
    if (!m_criterio || m_criterio->testo() != criterio) {
        auto c = std::make_unique<Criterio>(criterio);
        c->collega([this](QStringView nome) { return m_f->nomi.trova(nome); });
        m_criterio = std::move(c);
    }
    // After a Delete, `m_pos` already holds the row that moved into the deleted one's place, so
    // the search starts there.
    cercaDa(haRigaCorrente() ? m_pos + 1 : (m_correnteEliminata ? m_pos : 0));
}

// ------------------------------------------------------------------ fields

int Recordset::campo(QStringView nome) const
{
    // The slot is picked from the view's address and length. A repeated call from the same string
    // literal hits the same slot.
    const uint64_t indirizzo = reinterpret_cast<uintptr_t>(nome.data()) ^ static_cast<uint64_t>(nome.size());
    NomeRecente &r = m_f->recenti[static_cast<size_t>((indirizzo * 0x9E3779B97F4A7C15ull) >> 56)];
    int i;
    // A hit needs both the same address and the same text, because another string may later occupy
    // a freed address.
    if (r.indirizzo == nome.data() && QStringView(r.nome) == nome) {
        i = r.campo;
    } else {
        const auto visto = m_f->nomiVisti.find(nome);
        if (visto != m_f->nomiVisti.end()) {
            i = visto->second;
        } else {
            i = m_f->nomi.trova(nome);
            // The second-level cache stops growing at 512 names. Lookups that miss it still work.
            if (m_f->nomiVisti.size() < 512) m_f->nomiVisti.emplace(nome.toString(), i);
        }
        r.indirizzo = nome.data();
        r.nome.resize(nome.size()); // keeps the slot's storage when it is large enough
        std::copy(nome.begin(), nome.end(), r.nome.begin());
        r.campo = i;
    }
    // An ambiguous name is cached like any other but throws on every lookup. A name that is not
    // found is returned as a negative value.
    if (i == IndiceNomi::Ambiguo)
        throw erroreDb(ErrDb::ElementoNonTrovato,
                       QStringLiteral("%1 (più tabelle hanno un campo con questo nome: indicare la tabella)").arg(nome));
    return i;
}

QString Recordset::NomeCampo(int i) const
{
    const Campo &c = m_f->campi.at(static_cast<size_t>(i));
    // A field with a qualifier is named as in "T.Nome".
    return c.info.qualificatore.isEmpty() ? c.info.nome : c.info.qualificatore + QLatin1Char('.') + c.info.nome;
}

TipoCampo Recordset::TipoDelCampo(int i) const { return m_f->campi.at(static_cast<size_t>(i)).tipo; }

Variant Recordset::Valore(int riga, int colonna) const
{
    return daMotore(cella(riga, colonna), m_f->campi.at(static_cast<size_t>(colonna)).tipo);
}

bool Recordset::TestoIntegro(int colonna) const
{
    // True when there is no current row, or when the cell was decoded as text rather than kept as
    // raw bytes.
    return !haRigaCorrente() || !grezzo(m_celle.cella(m_pos, colonna));
}

Variant Recordset::valore(int c) const
{
    const size_t k = static_cast<size_t>(c);
    // While a write is open, a written field gives the buffered value. After `AddNew`, unwritten
    // fields are Null; after `Edit`, they come from the row as read.
    if (m_modo != Modo::Nessuno) {
        if (m_scritto[k]) return m_buffer[k];
        if (m_modo == Modo::Nuovo) return Variant::null();
    }
    // Reading a deleted row throws.
    if (m_correnteEliminata)
        throw erroreDb(ErrDb::RecordEliminato);
    if (!haRigaCorrente())
        return Variant();
    return daMotore(cella(m_pos, c), m_f->campi[k].tipo);
}

Variant Recordset::ValoreCampo(QStringView nome) const
{
    const int c = campo(nome);
    return c < 0 ? Variant() : valore(c);
}

Variant Recordset::LeggiCampo(QStringView nome, int16_t tipo) const
{
    const int c = campo(nome);
    // With a nonzero `tipo`, a missing, empty or Null value becomes that type's neutral value.
    // With 0, a missing or empty value comes back as it is, and Null becomes the field type's
    // neutral value.
    if (c < 0)
        return tipo ? neutroCodice(tipo) : Variant();
    Variant v = valore(c);
    if (v.isEmpty())
        return tipo ? neutroCodice(tipo) : v;
    if (v.isNull())
        return tipo ? neutroCodice(tipo) : neutro(m_f->campi[static_cast<size_t>(c)].tipo);
    return v;
}

// ------------------------------------------------------------------ writes

void Recordset::richiediAggiornabile() const
{
    // Only a dynaset can be written.
    if (m_tipo != dbOpenDynaset)
        throw erroreDb(ErrDb::SolaLettura);
}

// Only the fields written last time are cleared: a wide set writing a few fields a row pays
// for those few.
void Recordset::iniziaScrittura(Modo modo)
{
    // The first write, or a form whose field count changed, reallocates every array. Otherwise
    // only the fields listed in `m_scritti` are cleared, so `m_scritti` must hold exactly the
    // indices whose `m_scritto` is true.
    if (m_scritto.size() != m_f->campi.size()) {
        m_buffer.assign(m_f->campi.size(), Variant::null());
        m_legati.assign(m_f->campi.size(), QVariant());
        m_scritto.assign(m_f->campi.size(), false);
    } else {
        for (int c : m_scritti) {
            const size_t k = static_cast<size_t>(c);
            m_buffer[k] = Variant::null();
            m_legati[k] = QVariant();
            m_scritto[k] = false;
        }
    }
    m_scritti.clear();
    m_modo = modo;
}

void Recordset::segnaScritto(int c)
{
    // Each field is listed once, however many times it is written.
    if (!m_scritto[static_cast<size_t>(c)]) {
        m_scritto[static_cast<size_t>(c)] = true;
        m_scritti.push_back(c);
    }
}

void Recordset::AddNew()
{
    richiediAggiornabile();
    iniziaScrittura(Modo::Nuovo);
}

void Recordset::Edit()
{
    richiediAggiornabile();
    if (!haRigaCorrente())
        throw erroreDb(ErrDb::NessunRecordCorrente);
    iniziaScrittura(Modo::Modifica);
}

void Recordset::ScriviCampo(QStringView nome, const Variant &valore)
{
    if (m_modo == Modo::Nessuno)
        throw erroreDb(ErrDb::SenzaAddNewEdit);
    const int c = campo(nome);
    if (c < 0)
        throw erroreDb(ErrDb::ElementoNonTrovato, nome.toString());
    const Campo &f = m_f->campi[static_cast<size_t>(c)];
    // A field with no base table, such as an expression, cannot be written.
    if (f.base < 0)
        throw erroreDb(ErrDb::SolaLettura, nome.toString());
    // A value the field cannot hold fails here, as on assignment.
    m_legati[static_cast<size_t>(c)] = versoMotore(valore, f.tipo, *m_dialetto);
    // The buffered value is stored only after `versoMotore` succeeds, so a value rejected there
    // leaves the buffer as it was.
    m_buffer[static_cast<size_t>(c)] = valore;
    segnaScritto(c);
}

// The buffers are kept. The next `AddNew` or `Edit` clears them.
void Recordset::CancelUpdate() { m_modo = Modo::Nessuno; }

bool Recordset::scrittoNelPiano(int c, bool nuovo) const
{
    // A field given back the value read from bytes that are not a text keeps them.
    return m_scritto[static_cast<size_t>(c)] && (nuovo || !scrittoTale(c));
}

const QString &Recordset::colonnaBase(int i) const { return m_f->campi[static_cast<size_t>(i)].info.colonnaBase; }

bool Recordset::pianoAdatto(const Piano &p, int indiceBase, bool nuovo) const
{
    // A plan is reused only for the same base, the same kind of write and the same sorted list of
    // written fields.
    if (p.base != indiceBase || p.nuovo != nuovo || p.scritti != m_scrittiBase) return false;
    if (nuovo) return true;
    const QVariant *letta = m_celle.riga(m_pos);
    const auto nulla = [&](int i) { return cellaNulla(letta[i]); };
    // For a change, every field the plan checks with IS NULL must still be Null, and every field
    // it binds must not be Null.
    if (!std::all_of(p.nulli.begin(), p.nulli.end(), nulla) || std::any_of(p.controllo.begin(), p.controllo.end(), nulla))
        return false;
    // The same fields read from bytes that are not a text.
    if (m_grezzi.empty()) return p.grezzi.empty();
    // The raw fields must be exactly `p.grezzi`, in the order of `p.controllo`. With `controllo`
    // {2,5,7} and `grezzi` {5}, only cell 5 may hold raw bytes.
    size_t k = 0;
    for (int i : p.controllo) {
        const bool g = grezzo(letta[i]) != nullptr;
        if (g != (k < p.grezzi.size() && p.grezzi[k] == i)) return false;
        if (g) ++k;
    }
    return true;
}

std::vector<int> Recordset::colonneDistinte(const Base &b) const
{
    // A statement may name a field twice ("T.*, T.Field").
    std::vector<int> colonne;
    // The first field naming each base column is kept.
    for (int i : b.colonne) {
        const bool doppia = std::any_of(colonne.begin(), colonne.end(), [&](int j) { return stessoNome(colonnaBase(j), colonnaBase(i)); });
        if (!doppia) colonne.push_back(i);
    }
    return colonne;
}

void Recordset::ripartisciColonne(Piano &p, const Base &b, const std::vector<int> &colonne) const
{
    // A new row's fields not written take the table's defaults. Found again by its key, the row
    // is read back only when one of them is wanted: most rows added are never read again. A key
    // field not written (or a table without a key among the fields) is read back at once.
    // A field the catalogue knows starts as Null (no default, no trigger, no rule) is not read
    // at all, as long as the table is still as described: the insert tells it where the route's
    // insert can, the schema's version elsewhere (otherwise the field is read back as the others).
    const bool chiaveLetta = !b.chiave.empty() && std::find(b.chiave.begin(), b.chiave.end(), -1) == b.chiave.end();
    // Key fields are never assumed Null.
    const auto nullaSeTaciuta = [&](int i) {
        if (!b.catalogo || std::find(b.chiave.begin(), b.chiave.end(), i) != b.chiave.end()) return false;
        const int c = b.catalogo->indice(colonnaBase(i));
        return c >= 0 && b.catalogo->colonne()[static_cast<size_t>(c)].nullaSeTaciuta;
    };
    for (int i : colonne) {
        // The last write of a doubled field wins.
        int ultima = -1;
        for (int j : b.colonne)
            if (scrittoNelPiano(j, p.nuovo) && stessoNome(colonnaBase(j), colonnaBase(i))) ultima = j;
        // Each distinct column falls into at most one group: bound as written, assumed Null,
        // deferred until read later by key, or returned at once. For a change, unwritten columns
        // fall into none.
        if (ultima >= 0) p.scritte.push_back(ultima);
        else if (p.nuovo && chiaveLetta && nullaSeTaciuta(i)) p.nulle.push_back(i);
        else if (p.nuovo) (chiaveLetta ? p.rinviate : p.ritorno).push_back(i);
    }
    // When the key is among the fields, key columns are moved from deferred to returned, because a
    // later read by key needs the key's values. With key `Id` and `Nome` both unwritten, `Id` is
    // returned and `Nome` is deferred.
    if (!p.nuovo || !chiaveLetta) return;
    for (int k : b.chiave) {
        const auto it = std::find(p.rinviate.begin(), p.rinviate.end(), k);
        if (it != p.rinviate.end()) {
            p.rinviate.erase(it);
            p.ritorno.push_back(k);
        }
    }
}

void Recordset::scriviInserimento(Piano &p, const Base &b) const
{
    p.sql = QStringLiteral("INSERT INTO ") + b.tabella;
    // With no field written, the insert is "INSERT INTO T DEFAULT VALUES".
    if (p.scritte.empty()) {
        p.sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QString valori;
        p.sql += QStringLiteral(" (");
        for (size_t k = 0; k < p.scritte.size(); ++k) {
            if (k) {
                p.sql += QStringLiteral(", ");
                valori += QStringLiteral(", ");
            }
            p.sql += colonnaBase(p.scritte[k]);
            valori += QLatin1Char('?');
        }
        p.sql += QStringLiteral(") VALUES (") + valori + QLatin1Char(')');
    }
    // A check that the fields assumed Null really are Null is added only where the route can
    // answer it in the insert.
    p.provaNulle = !p.nulle.empty() && conn().percorso().nulleDallInserimento();
    if (p.ritorno.empty() && !p.provaNulle) return;
    p.sql += QStringLiteral(" RETURNING ");
    for (size_t k = 0; k < p.ritorno.size(); ++k) {
        if (k) p.sql += QStringLiteral(", ");
        p.sql += colonnaBase(p.ritorno[k]);
    }
    if (!p.provaNulle) return;
    QStringList nulle;
    for (int i : p.nulle) nulle << colonnaBase(i);
    // The check is the last returned column. `scriviBase` reads it at index `p.ritorno.size()`.
    if (!p.ritorno.empty()) p.sql += QStringLiteral(", ");
    p.sql += m_dialetto->tuttiNulli(nulle);
}

void Recordset::scriviModifica(Piano &p, const Base &b, const std::vector<int> &colonne) const
{
    // Every key column must have been read, otherwise the row cannot be found.
    for (size_t k = 0; k < b.chiave.size(); ++k)
        if (b.chiave[k] < 0)
            throw erroreDb(ErrDb::SolaLettura,
                           QStringLiteral("la chiave %1.%2 non è tra i campi letti").arg(b.tabella, b.nomiChiave[k]));
    if (b.chiave.empty())
        throw erroreDb(ErrDb::SolaLettura, QStringLiteral("la tabella %1 non ha chiave primaria").arg(b.tabella));
    QString dove = QStringLiteral(" WHERE ");
    for (size_t k = 0; k < b.chiave.size(); ++k) {
        if (k) dove += QStringLiteral(" AND ");
        dove += colonnaBase(b.chiave[k]) + QStringLiteral(" = ?");
    }
    // Every other field as read: a row changed by another user since is not overwritten.
    // Bytes that are not a text are compared as they are stored.
    const Dialetto &d = conn().percorso().dialetto();
    for (int i : colonne) {
        if (std::find(b.chiave.begin(), b.chiave.end(), i) != b.chiave.end()) continue;
        // A Null cell is written into the text as IS NULL and not bound, which is why the Null
        // pattern is part of the plan's identity.
        if (cellaNulla(cella(m_pos, i))) {
            dove += QStringLiteral(" AND ") + colonnaBase(i) + QStringLiteral(" IS NULL");
            p.nulli.push_back(i);
        } else {
            const bool g = grezzo(cella(m_pos, i)) != nullptr;
            dove += QStringLiteral(" AND ") + colonnaBase(i) + QLatin1String(g ? d.ugualeMemorizzato() : d.ugualeONullo());
            p.controllo.push_back(i);
            if (g) p.grezzi.push_back(i);
        }
    }
    // The bound values are ordered as the placeholders: written fields, then keys, then checked
    // fields. For example: "UPDATE T SET Prezzo = ? WHERE Id = ? AND Nome IS NULL AND Qta…".
    p.sql = QStringLiteral("UPDATE ") + b.tabella + QStringLiteral(" SET ");
    for (size_t k = 0; k < p.scritte.size(); ++k) {
        if (k) p.sql += QStringLiteral(", ");
        p.sql += colonnaBase(p.scritte[k]) + QStringLiteral(" = ?");
    }
    p.sql += dove;
    // The check alone takes the row as the change would: the dialect's row lock, waiting for
    // another user's (nothing where a transaction holds the whole database).
    p.sqlVerifica = QStringLiteral("SELECT ") + colonnaBase(b.chiave.front()) + QStringLiteral(" FROM ") + b.tabella + dove;
    // `sqlVerifica` binds only keys and checked fields, in the same order as `valoriControllo`.
    p.sqlVerifica += QLatin1String(d.bloccaRiga());
}

void Recordset::copieDelPiano(Piano &p, const Base &b) const
{
    // The row kept holds what was written and read back, every copy of a doubled field included.
    const auto copie = [&](const std::vector<int> &da, std::vector<std::pair<int, int>> &dove) {
        // Pairs each chosen field with itself and with every field naming the same base column.
        for (int i : da)
            for (int j : b.colonne)
                if (j == i || stessoNome(colonnaBase(j), colonnaBase(i))) dove.emplace_back(i, j);
    };
    copie(p.scritte, p.copieScritte);
    copie(p.ritorno, p.copieRitorno);
    copie(p.rinviate, p.copieRinviate);
    copie(p.nulle, p.copieNulle);
}

Recordset::Piano &Recordset::piano(int indiceBase, bool nuovo)
{
    const Base &b = m_f->basi[static_cast<size_t>(indiceBase)];
    // A plan is for the base, the kind of write, the fields written and, for a change, the
    // fields read as Null (checked with IS NULL, not bound: a wide row is mostly Null).
    m_scrittiBase.clear();
    // The plan's key includes only the fields of this base that actually go into the statement.
    for (int c : m_scritti)
        if (m_f->campi[static_cast<size_t>(c)].base == indiceBase && scrittoNelPiano(c, nuovo)) m_scrittiBase.push_back(c);
    std::sort(m_scrittiBase.begin(), m_scrittiBase.end());
    for (size_t k = 0; k < m_f->piani.size(); ++k)
        if (pianoAdatto(*m_f->piani[k], indiceBase, nuovo)) {
            // Swaps rather than moves to the front, so only the plan found ends up first.
            if (k > 0) std::swap(m_f->piani[k], m_f->piani[0]); // the plan of the last write is tried first
            return *m_f->piani[0];
        }

    auto nuovoPiano = std::make_unique<Piano>();
    Piano &p = *nuovoPiano;
    p.base = indiceBase;
    p.nuovo = nuovo;
    p.scritti = m_scrittiBase;
    const std::vector<int> colonne = colonneDistinte(b);
    ripartisciColonne(p, b, colonne);
    if (nuovo) scriviInserimento(p, b);
    else scriviModifica(p, b, colonne);
    copieDelPiano(p, b);
    // New plans go to the front and are never evicted except by `rinnovaBase`.
    m_f->piani.insert(m_f->piani.begin(), std::move(nuovoPiano));
    return *m_f->piani.front();
}

void Recordset::scriviBase(int indiceBase, bool nuovo, QVariant *riga)
{
    Connessione &cn = conn();
    // Before an insert, a base whose catalogue has changed since it was described is refreshed and
    // its plans dropped, so the assumed-Null fields follow the current table.
    if (nuovo && m_f->basi[static_cast<size_t>(indiceBase)].versione != cn.catalogo().versione())
        rinnovaBase(indiceBase);
    const Base &b = m_f->basi[static_cast<size_t>(indiceBase)];
    Piano &p = piano(indiceBase, nuovo);
    // Whether the fields the plan takes as Null are: the table may have changed since.
    bool nulleVere = true;
    IstruzionePropria &istr = istruzioneDelPiano(cn, p.sql, p.istruzione, p.generazione);
    // Layout: written values, then for a change the keys and the checked fields, matching the
    // order of the placeholders.
    m_valori.resize(p.scritte.size() + (nuovo ? 0 : b.chiave.size() + p.controllo.size()));
    QVariant *v = m_valori.data();
    for (int i : p.scritte) *v++ = m_legati[static_cast<size_t>(i)];
    if (!nuovo) valoriControllo(p, v);
    const size_t ritorno = p.ritorno.size();
    // One column is asked for each returned field, plus one for the Null check.
    const EsitoProprio r = cn.percorso().esegui(istr, m_valori, static_cast<int>(ritorno) + (p.provaNulle ? 1 : 0), true);
    // A change that matched no row means the row changed or disappeared after it was read.
    if (!nuovo && r.modificate == 0)
        throw erroreDb(ErrDb::ModificatoDaAltri, b.tabella);
    if (r.riga)
        for (size_t k = 0; k < ritorno; ++k) riga[static_cast<size_t>(p.ritorno[k])] = r.valori[k];
    if (p.provaNulle) {
        // The check returns 1 only when all assumed-Null fields are Null. Any other result marks
        // the schema as changed.
        nulleVere = r.riga && r.valori[ritorno].toInt() == 1;
        if (!nulleVere) cn.schemaCambiatoAltrove();
    } else if (!p.nulle.empty()) {
        // Without the check in the insert, an unchanged schema version vouches for the assumption.
        nulleVere = !cn.schemaCambiatoDaAltri();
    }
    // Written values are copied to every doubled field, and returned values to each double of
    // their field.
    for (const auto &[i, j] : p.copieScritte) riga[static_cast<size_t>(j)] = m_legati[static_cast<size_t>(i)];
    for (const auto &[i, j] : p.copieRitorno)
        if (i != j) riga[static_cast<size_t>(j)] = riga[static_cast<size_t>(i)];
    // Cells that now hold written or returned values no longer stand for stored bytes.
    if (!m_grezzi.empty()) {
        for (const auto &[i, j] : p.copieScritte) m_grezzi.erase(&riga[static_cast<size_t>(j)]);
        for (const auto &[i, j] : p.copieRitorno) m_grezzi.erase(&riga[static_cast<size_t>(j)]);
    }
    const QVariant nulla(QMetaType::fromType<QString>()); // Null, as the engines give it
    const QVariant daLeggere(kDaRileggere);
    // An unconfirmed assumption leaves the cell to be read back, as with the deferred ones.
    for (const auto &[i, j] : p.copieNulle) riga[static_cast<size_t>(j)] = nulleVere ? nulla : daLeggere;
    for (const auto &[i, j] : p.copieRinviate) riga[static_cast<size_t>(j)] = daLeggere;
    // `m_rinvii` tells `Update` that some row may hold cells that still have to be read.
    if (!p.copieRinviate.empty() || !nulleVere) m_rinvii = true;
}

void Recordset::rinnovaBase(int indiceBase)
{
    Connessione &cn = conn();
    Base &b = m_f->basi[static_cast<size_t>(indiceBase)];
    b.catalogo = cn.catalogo().tabella(b.tabella);
    b.versione = cn.catalogo().versione();
    // Only this base's plans are dropped, and the next `piano` call builds them again.
    std::erase_if(m_f->piani, [&](const std::unique_ptr<Piano> &p) { return p->base == indiceBase; });
}

void Recordset::valoriControllo(const Piano &p, QVariant *v) const
{
    // Key values come from the cells as read.
    for (int i : m_f->basi[static_cast<size_t>(p.base)].chiave) *v++ = cella(m_pos, i);
    for (int i : p.controllo) {
        const QVariant &c = cella(m_pos, i);
        // A cell read from raw bytes is bound as those bytes (a blob), to match the comparison the
        // plan wrote for it.
        const QByteArray *g = grezzo(c);
        *v++ = g ? QVariant(*g) : c;
    }
}

bool Recordset::scrittoTale(int c) const
{
    // True only for a cell read as raw bytes whose new value the route finds equal to it.
    const QVariant &letta = m_celle.cella(m_pos, c);
    return grezzo(letta) &&
           conn().percorso().stessoValore(m_legati[static_cast<size_t>(c)], letta, m_f->campi[static_cast<size_t>(c)].tipo);
}

void Recordset::verificaBase(int indiceBase)
{
    // When the route has not changed since the read, the row is taken as still holding what was
    // read.
    if (conn().percorso().intattaDa(m_segnoLettura))
        return;
    Connessione &cn = conn();
    const Base &b = m_f->basi[static_cast<size_t>(indiceBase)];
    Piano &p = piano(indiceBase, false);
    IstruzionePropria &istr = istruzioneDelPiano(cn, p.sqlVerifica, p.istruzioneVerifica, p.generazioneVerifica);
    m_valori.resize(b.chiave.size() + p.controllo.size());
    valoriControllo(p, m_valori.data());
    // A false result means the row no longer matches what was read.
    if (!cn.percorso().verifica(istr, m_valori))
        throw erroreDb(ErrDb::ModificatoDaAltri, b.tabella);
}

bool Recordset::leggiDaBase(int r, size_t ib, const std::vector<int> &colonne) const
{
    Connessione &cn = conn();
    QVariant *riga = m_celle.riga(r);
    const Base &b = m_f->basi[ib];
    // Builds "SELECT c1, c2 FROM T WHERE k1 = ? AND …". The key values are taken from the row's
    // own cells.
    QString sql = QStringLiteral("SELECT ");
    for (size_t k = 0; k < colonne.size(); ++k)
        sql += (k ? QStringLiteral(", ") : QString()) + m_f->campi[static_cast<size_t>(colonne[k])].info.colonnaBase;
    sql += QStringLiteral(" FROM ") + b.tabella + QStringLiteral(" WHERE ");
    for (size_t k = 0; k < b.chiave.size(); ++k)
        sql += (k ? QStringLiteral(" AND ") : QString()) + m_f->campi[static_cast<size_t>(b.chiave[k])].info.colonnaBase +
               QStringLiteral(" = ?");
    std::vector<QVariant> chiave;
    chiave.reserve(b.chiave.size());
    for (int k : b.chiave) chiave.push_back(riga[k]);
    const EsitoProprio letti = cn.percorso().leggiPropria(cn.percorso().propria(sql), chiave, static_cast<int>(colonne.size()));
    // No row with that key gives false. The cells are left as they were.
    if (!letti.riga)
        return false;
    for (size_t k = 0; k < colonne.size(); ++k) riga[colonne[k]] = letti.valori[k];
    return true;
}

void Recordset::rileggi(int r) const
{
    const QVariant *riga = m_celle.riga(r);
    for (size_t ib = 0; ib < m_f->basi.size(); ++ib) {
        std::vector<int> colonne;
        // Only cells still marked to be read back are fetched, one statement per base.
        for (int i : m_f->basi[ib].colonne)
            if (daRileggere(riga[i])) colonne.push_back(i);
        if (!colonne.empty() && !leggiDaBase(r, ib, colonne))
            throw erroreDb(ErrDb::RecordEliminato, m_f->basi[ib].tabella);
    }
}

void Recordset::RileggiRiga(QStringView tabella)
{
    if (!haRigaCorrente())
        throw erroreDb(ErrDb::NessunRecordCorrente);
    // Any open AddNew or Edit is ended.
    m_modo = Modo::Nessuno;
    bool trovata = false;
    for (size_t ib = 0; ib < m_f->basi.size(); ++ib) {
        const Base &b = m_f->basi[ib];
        // The table is matched by its alias or by its name, and every base matching either is read
        // again.
        if (!stessoNome(b.fonte, tabella) && !stessoNome(b.tabella, tabella))
            continue;
        trovata = true;
        if (b.chiave.empty() || std::find(b.chiave.begin(), b.chiave.end(), -1) != b.chiave.end())
            throw erroreDb(ErrDb::SolaLettura, QStringLiteral("la chiave di %1 non è tra i campi letti").arg(b.tabella));
        // The cells read again are the table's text as it stands now.
        QVariant *riga = m_celle.riga(m_pos);
        for (int i : b.colonne) m_grezzi.erase(&riga[i]);
        if (!leggiDaBase(m_pos, ib, b.colonne))
            throw erroreDb(ErrDb::RecordEliminato, b.tabella);
    }
    // A name matching no base throws after the loop.
    if (!trovata)
        throw erroreDb(ErrDb::ElementoNonTrovato, tabella.toString());
}

void Recordset::Update()
{
    if (m_modo == Modo::Nessuno)
        throw erroreDb(ErrDb::SenzaAddNewEdit);
    // True when any field of the base was written.
    const auto scritta = [&](const Base &b) {
        for (int i : b.colonne)
            if (m_scritto[static_cast<size_t>(i)]) return true;
        return false;
    };
    const int basi = static_cast<int>(m_f->basi.size());
    if (m_modo == Modo::Nuovo) {
        // Remembers whether the set was at Eof, so it stays there after the row is added.
        const bool allaFine = m_pos >= righe();
        // The row is written straight into its place, given up when a write fails.
        QVariant *riga = m_celle.aggiungi();
        // The row appended just before this is filled in place by `scriviBase`.
        try {
            bool fatto = false;
            for (int b = 0; b < basi; ++b)
                if (scritta(m_f->basi[static_cast<size_t>(b)])) {
                    scriviBase(b, true, riga);
                    fatto = true;
                }
            // With nothing written, a single base is inserted with its defaults. With several
            // bases it is unclear which to insert into, so it throws.
            if (!fatto) {
                if (basi != 1) throw erroreDb(ErrDb::SolaLettura);
                scriviBase(0, true, riga);
            }
        } catch (...) {
            // A failed insert removes the appended row and stays in AddNew mode.
            m_celle.togliUltima();
            throw;
        }
        m_ultimoModificato = righe() - 1;
        if (allaFine && !m_correnteEliminata) m_pos = righe();
    } else {
        if (!haRigaCorrente())
            throw erroreDb(ErrDb::NessunRecordCorrente);
        // Deferred cells are read first, because the check must compare what the table holds, such
        // as defaults filled in by an insert.
        if (m_rinvii && std::any_of(m_celle.riga(m_pos), m_celle.riga(m_pos) + m_colonne, daRileggere))
            rileggi(m_pos); // the values to check are the table's
        // Each base table's fields take the values written once its statement has gone through;
        // a table whose fields were all given the values they hold is not written, only checked.
        const Percorso &percorso = conn().percorso();
        // A base is written only when some written value differs from the current cell.
        const auto cambiata = [&](const Base &b) {
            for (int i : b.colonne)
                if (m_scritto[static_cast<size_t>(i)] &&
                    !percorso.stessoValore(m_legati[static_cast<size_t>(i)], cella(m_pos, i), m_f->campi[static_cast<size_t>(i)].tipo))
                    return true;
            return false;
        };
        for (int b = 0; b < basi; ++b) {
            const Base &base = m_f->basi[static_cast<size_t>(b)];
            if (!scritta(base)) continue;
            // A base whose written fields all equal what was read is only checked for changes by
            // other users.
            if (cambiata(base)) scriviBase(b, false, m_celle.riga(m_pos));
            else verificaBase(b);
        }
        m_ultimoModificato = m_pos;
    }
    // Reached only when every base succeeds. A failure leaves the write open, so the caller can
    // retry or cancel.
    m_modo = Modo::Nessuno;
}

void Recordset::Delete()
{
    richiediAggiornabile();
    if (!haRigaCorrente())
        throw erroreDb(ErrDb::NessunRecordCorrente);
    if (m_f->basi.empty())
        throw erroreDb(ErrDb::SolaLettura);
    m_modo = Modo::Nessuno;
    // Only the first base's row is deleted.
    const Base &b = m_f->basi.front();
    if (b.chiave.empty() || std::find(b.chiave.begin(), b.chiave.end(), -1) != b.chiave.end())
        throw erroreDb(ErrDb::SolaLettura, QStringLiteral("la chiave di %1 non è tra i campi letti").arg(b.tabella));
    QString sql = QStringLiteral("DELETE FROM ") + b.tabella + QStringLiteral(" WHERE ");
    for (size_t k = 0; k < b.chiave.size(); ++k) {
        if (k) sql += QStringLiteral(" AND ");
        sql += m_f->campi[static_cast<size_t>(b.chiave[k])].info.colonnaBase + QStringLiteral(" = ?");
    }
    Connessione &cn = conn();
    m_valori.clear();
    for (int k : b.chiave) m_valori.push_back(cella(m_pos, k));
    cn.percorso().esegui(cn.percorso().propria(sql), m_valori, 0, true);
    // The following rows move down by one, so the same position now holds the next row.
    m_celle.elimina(m_pos);
    // The last-modified index follows the shift: if it was 5 and row 3 is deleted, it becomes 4.
    if (m_ultimoModificato == m_pos) m_ultimoModificato = -1;
    else if (m_ultimoModificato > m_pos) --m_ultimoModificato;
    // The next `MoveNext` reveals the row that moved into this position, and the next
    // `MovePrevious` moves to the row before it.
    m_correnteEliminata = true;
}

void Recordset::VaiUltimoModificato()
{
    if (m_ultimoModificato < 0 || m_ultimoModificato >= righe())
        throw erroreDb(ErrDb::NessunRecordCorrente);
    m_pos = m_ultimoModificato;
    m_correnteEliminata = false;
}

void Recordset::AggiungiDaRecord(const Recordset &da)
{
    AddNew();
    for (size_t i = 0; i < m_f->campi.size(); ++i) {
        const Campo &f = m_f->campi[i];
        // Fields without a base table are skipped.
        if (f.base < 0) continue;
        // Matched by the field's unqualified name in the other recordset. Fields it lacks are
        // skipped.
        const int j = da.m_f->nomi.trova(f.info.nome);
        if (j < 0) continue;
        m_buffer[i] = da.ValoreCampo(da.NomeCampo(j));
        m_legati[i] = versoMotore(m_buffer[i], f.tipo, *m_dialetto);
        segnaScritto(static_cast<int>(i));
    }
    // If this throws, the row is not added and the recordset stays in AddNew mode.
    Update();
}
