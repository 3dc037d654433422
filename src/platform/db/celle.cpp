#include "celle.h"

#include <memory>
#include <mutex>

namespace {

// About 64 KiB of cells a block: small enough to come from the allocator's reused memory, large
// enough that a row costs one allocation in many.
constexpr size_t kCelleBlocco = 2048;

// The memory of the full blocks of the sets that closed, for the next large read to take again.
// Memory the process already has costs a read nothing, where memory new to it costs a fault of
// each of its pages: on a large read, more than the read itself (on a virtual machine several
// times more). Kept with them stay the places of the texts that lay between them, which the
// allocator gives again to the next read's texts. Every full block has the same room, whatever
// the width of its rows, so that any set takes any block: the reserve holds at most what the
// sets held at once, up to 1 GiB (a set of a million rows of 20 fields).
class Riserva {
public:
    QVariant *prendi()
    {
        const std::lock_guard<std::mutex> blocco(m_mutex);
        if (m_blocchi.empty()) return nullptr;
        QVariant *b = m_blocchi.back();
        m_blocchi.pop_back();
        return b;
    }
    // Whether it took the block (its cells ended).
    bool rendi(QVariant *b)
    {
        const std::lock_guard<std::mutex> blocco(m_mutex);
        if (m_blocchi.size() >= kMassimo) return false;
        m_blocchi.push_back(b);
        return true;
    }

private:
    static constexpr size_t kMassimo = (size_t{1} << 30) / (kCelleBlocco * sizeof(QVariant));
    std::mutex m_mutex;
    std::vector<QVariant *> m_blocchi;
};

// Never destroyed: a set may close while the program exits.
Riserva &riserva()
{
    static Riserva *r = new Riserva;
    return *r;
}

QVariant *memoriaBlocco(size_t celle) { return static_cast<QVariant *>(::operator new(celle * sizeof(QVariant))); }

} // namespace

CelleRighe::~CelleRighe() { rilascia(); }

void CelleRighe::rilascia()
{
    for (size_t b = 0; b < m_blocchi.size(); ++b) {
        const size_t n = celle(b);
        std::destroy_n(m_blocchi[b], n);
        const bool comune = b >= m_scarto && n <= kCelleBlocco;
        if (!comune || !riserva().rendi(m_blocchi[b])) ::operator delete(m_blocchi[b]);
    }
    m_blocchi.clear();
}

void CelleRighe::imposta(int colonne)
{
    rilascia();
    m_colonne = static_cast<size_t>(colonne > 0 ? colonne : 1);
    m_scarto = 0;
    while ((size_t{2} << m_scarto) * m_colonne <= kCelleBlocco) ++m_scarto;
    m_maschera = (1u << m_scarto) - 1;
    m_primi = m_maschera;
    m_posti = 0;
    m_ordine.clear();
}

QVariant *CelleRighe::aggiungi()
{
    const uint32_t p = m_posti++;
    const unsigned blocco = p < m_primi ? static_cast<unsigned>(std::bit_width(p + 1)) - 1
                                        : m_scarto + ((p - m_primi) >> m_scarto);
    if (blocco >= m_blocchi.size()) {
        const size_t n = celle(blocco);
        const bool comune = blocco >= m_scarto && n <= kCelleBlocco; // a full block, of the common room
        QVariant *b = comune ? riserva().prendi() : nullptr;
        if (!b) b = memoriaBlocco(comune ? kCelleBlocco : n);
        std::uninitialized_value_construct_n(b, n);
        try {
            m_blocchi.push_back(b);
        } catch (...) {
            std::destroy_n(b, n);
            ::operator delete(b);
            throw;
        }
    }
    m_ordine.push_back(p);
    return posto(p);
}

void CelleRighe::elimina(int r)
{
    QVariant *c = riga(r);
    for (size_t i = 0; i < m_colonne; ++i) c[i] = QVariant(); // its values go now, the place stays unused
    m_ordine.erase(m_ordine.begin() + r);
}

void CelleRighe::togliUltima()
{
    QVariant *c = riga(righe() - 1);
    for (size_t i = 0; i < m_colonne; ++i) c[i] = QVariant();
    m_ordine.pop_back();
    --m_posti;
}
