#include "formats/pdf/pdf_outline_guard.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <utility>
#include <vector>

#include "formats/pdf/pdf_object_index.h"

namespace pdf_guard {
namespace {

constexpr int kMaxDepth = 256;
constexpr qsizetype kMaxNodes = 100'000;

// Where one definition of an outline node leads: the objects of its /Next (a step of 0 levels)
// and of its /First (1 level down).
using Links = QList<std::pair<qint64, int>>;

// Where a node's definitions lead: each one's links (those that differ) and all of them.
struct NodeLinks {
    QList<Links> ways;
    Links together;
};

// The nodes to visit and their depths.
using Pending = std::vector<std::pair<qint64, int>>;

constexpr qsizetype kMaxVisits = 1'000'000;  // over every walk of one file
constexpr int kMaxBranches = 64;             // nodes with differing definitions on one walk

class OutlineCheck : public ObjectIndex {
public:
    using ObjectIndex::ObjectIndex;

    bool run() {
        indexFile();
        if (!decodeObjectStreams()) return false;
        QSet<qint64> roots;
        for (const auto& [number, def] : m_definitions) {
            std::optional<Value> v = valueOf(def);
            if (!v) {
                if (mentionsOutlines(def)) return false;
                continue;
            }
            if (v->kind != Value::Kind::dict) continue;
            for (const Value* outlines : v->values("Outlines")) {
                if (outlines->kind == Value::Kind::dict) return false;
                if (outlines->kind == Value::Kind::ref) roots.insert(outlines->number);
            }
        }
        // The library reads one catalog, so one outline: each is walked on its own.
        for (qint64 root : std::as_const(roots))
            if (!walk({{root, 0}}, {}, 0)) return false;
        return true;
    }

private:
    // Walks on from the pending nodes. Which definition of a number the library reads is not
    // for the check to know: the cross-reference table may point at any of them, and the table
    // the library rebuilds for a damaged file skips a definition written inside another
    // object. So every way through the outline must be a finite tree, each node read in any of
    // its definitions. All the ways are tried at once first: when the outline is a finite tree
    // with every definition's links together, it is one with any of them.
    bool walk(const Pending& pending, const QSet<qint64>& seen, int branches) {
        m_visits += seen.size();  // the copies of the walk so far
        return follow(pending, seen, branches, true) || follow(pending, seen, branches, false);
    }

    // Together: every definition's links at once. Otherwise the walk goes on once for each
    // definition of a node whose definitions lead to different places.
    bool follow(Pending pending, QSet<qint64> seen, int branches, bool together) {
        while (!pending.empty()) {
            const auto [number, depth] = pending.back();
            pending.pop_back();
            if (++m_visits > kMaxVisits) return false;
            if (depth > kMaxDepth || seen.contains(number)) return false;
            seen.insert(number);
            if (seen.size() > kMaxNodes) return false;
            const NodeLinks* node = linksOf(number);
            if (!node) return false;
            if (!together && node->ways.size() > 1) {
                if (branches == kMaxBranches) return false;
                for (const Links& links : node->ways) {
                    Pending branch = pending;
                    for (const auto& [next, step] : links) branch.push_back({next, depth + step});
                    if (!walk(branch, seen, branches + 1)) return false;
                }
                return true;
            }
            for (const auto& [next, step] : together ? node->together : node->ways.front())
                pending.push_back({next, depth + step});
        }
        return true;
    }

    // The different places a node's definitions lead to, and all of them together; null when
    // the node is not in the file, a definition does not parse or one gives a node inline.
    const NodeLinks* linksOf(qint64 number) {
        const auto known = m_links.constFind(number);
        if (known != m_links.constEnd()) return known->has_value() ? &**known : nullptr;
        std::optional<NodeLinks> node = NodeLinks();
        const auto [from, to] = definitionsOf(number);
        if (from == to) node.reset();
        for (auto it = from; it != to && node; ++it) {
            const std::optional<Value> v = valueOf(it->second);
            if (!v) {
                node.reset();
                break;
            }
            Links links;
            if (v->kind == Value::Kind::dict) {
                for (const auto& [key, step] : {std::pair{"Next", 0}, std::pair{"First", 1}}) {
                    for (const Value* link : v->values(key)) {
                        if (link->kind == Value::Kind::dict) node.reset();
                        if (link->kind == Value::Kind::ref) links.append({link->number, step});
                    }
                }
            }
            if (!node || node->ways.contains(links)) continue;
            if (node->ways.isEmpty()) {
                node->together = links;
            } else {
                for (const auto& link : std::as_const(links))
                    if (!node->together.contains(link)) node->together.append(link);
            }
            node->ways.append(std::move(links));
        }
        const auto stored = m_links.insert(number, std::move(node));
        return stored->has_value() ? &**stored : nullptr;
    }

    // A definition that does not parse may still be the catalog: look at its raw text.
    bool mentionsOutlines(const Definition& def) const {
        const QByteArrayView t = text(def.source);
        const QByteArrayView head = t.sliced(def.at, std::min<qsizetype>(4096, t.size() - def.at));
        return head.contains("Outl") || head.contains('#');
    }

    QHash<qint64, std::optional<NodeLinks>> m_links;
    qsizetype m_visits = 0;
};

}  // namespace
}  // namespace pdf_guard

bool pdfOutlineIsSafe(QByteArrayView pdf) { return pdf_guard::OutlineCheck(pdf).run(); }
