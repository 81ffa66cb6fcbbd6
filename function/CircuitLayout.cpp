#include "function/CircuitLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace truth {

namespace {

constexpr double kPitch = 18;       // between two inputs of a gate
constexpr double kGap = 14;         // between two boxes of a column
constexpr double kLane = 10;        // between two vertical lanes of a channel
constexpr double kMinChannel = 36;  // the least room between two columns
constexpr double kGateWidth = 40, kInputWidth = 34, kMargin = 16, kOutputRun = 24;

// A box or a wire's passage through a column (a node that skips it).
struct TItem {
    int32_t node = -1;    // the node it shows; -1 for a passage
    int32_t signal = -1;  // the node whose value it carries
    double y = 0, height = 0;
    std::vector<int32_t> feeds;  // items of the previous column, one a pin, top first
    std::vector<double> pins;    // the pins' y
};

}  // namespace

TCircuitLayout LayoutCircuit(const TCircuit& circuit) {
    const std::vector<TCircuitNode>& nodes = circuit.nodes;
    const std::vector<int> depth = circuit.Levels();
    const int columns = circuit.Depth() + 1;
    // The last column that reads each node.
    std::vector<int> last(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        last[i] = std::max(last[i], depth[i]);
        for (int32_t in : nodes[i].inputs)
            last[static_cast<size_t>(in)] = std::max(last[static_cast<size_t>(in)], depth[i]);
    }

    std::vector<TItem> items;
    std::vector<std::vector<int32_t>> column(static_cast<size_t>(columns));
    // The item carrying each node's value in the current column, and each
    // item's share of the way down its column.
    std::vector<int32_t> carrier(nodes.size(), -1), previous(nodes.size(), -1);
    std::vector<double> share;
    for (int c = 0; c < columns; ++c) {
        previous = carrier;
        std::vector<int32_t> gates, passages;
        std::vector<double> key;  // of each new item
        auto add = [&](TItem item, std::vector<int32_t>& to) {
            double k = 0;
            for (int32_t f : item.feeds) k += share[static_cast<size_t>(f)];
            key.push_back(item.feeds.empty() ? 0 : k / static_cast<double>(item.feeds.size()));
            to.push_back(static_cast<int32_t>(items.size()));
            items.push_back(std::move(item));
        };
        const size_t first = items.size();
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto node = static_cast<int32_t>(i);
            if (depth[i] == c) {
                TItem item{node, node, 0, kPitch * 1.5, {}, {}};
                for (int32_t in : nodes[i].inputs) item.feeds.push_back(previous[static_cast<size_t>(in)]);
                // Where the order of the operands does not matter, the pins
                // take them top first, so that fewer wires cross.
                if (nodes[i].kind != TGateKind::Implies)
                    std::stable_sort(item.feeds.begin(), item.feeds.end(), [&](int32_t a, int32_t b) {
                        return items[static_cast<size_t>(a)].y < items[static_cast<size_t>(b)].y;
                    });
                if (nodes[i].IsGate())
                    item.height = kPitch * static_cast<double>(std::max<size_t>(2, item.feeds.size()));
                add(std::move(item), gates);
            } else if (depth[i] < c && c < last[i]) {
                add(TItem{-1, node, 0, kPitch, {previous[i]}, {}}, passages);
            }
        }
        // The gates in the circuit's order (which numbers them), the
        // passages among them by where their signal stands.
        std::stable_sort(
            passages.begin(), passages.end(), [&](int32_t a, int32_t b) { return key[a - first] < key[b - first]; });
        std::vector<int32_t>& col = column[static_cast<size_t>(c)];
        std::merge(passages.begin(),
                   passages.end(),
                   gates.begin(),
                   gates.end(),
                   std::back_inserter(col),
                   [&](int32_t a, int32_t b) { return key[a - first] < key[b - first]; });
        share.resize(items.size());
        for (size_t k = 0; k < col.size(); ++k) {
            const auto id = static_cast<size_t>(col[k]);
            share[id] = (static_cast<double>(k) + 0.5) / static_cast<double>(col.size());
            // Stacked from 0; centred on the tallest column below.
            items[id].y = k == 0 ? items[id].height / 2
                                 : items[static_cast<size_t>(col[k - 1])].y +
                                       items[static_cast<size_t>(col[k - 1])].height / 2 + kGap + items[id].height / 2;
            carrier[static_cast<size_t>(items[id].signal)] = col[k];
            const size_t pins = items[id].feeds.size();
            for (size_t p = 0; p < pins; ++p)
                items[id].pins.push_back(pins == 1 ? items[id].y
                                                   : items[id].y - items[id].height / 2 +
                                                         (static_cast<double>(p) + 0.5) * items[id].height /
                                                             static_cast<double>(pins));
        }
    }
    // Every column centred on the tallest.
    std::vector<double> heights(static_cast<size_t>(columns));
    double tallest = 0;
    for (int c = 0; c < columns; ++c) {
        const auto& col = column[static_cast<size_t>(c)];
        const TItem& lowest = items[static_cast<size_t>(col.back())];
        heights[static_cast<size_t>(c)] = lowest.y + lowest.height / 2;
        tallest = std::max(tallest, heights[static_cast<size_t>(c)]);
    }
    // The inputs spread over the height, as they feed the whole picture.
    if (const auto& inputs = column[0]; inputs.size() > 1 && heights[0] < tallest) {
        const double step =
            (tallest - items[static_cast<size_t>(inputs[0])].height) / static_cast<double>(inputs.size() - 1);
        for (size_t k = 0; k < inputs.size(); ++k)
            items[static_cast<size_t>(inputs[k])].y =
                items[static_cast<size_t>(inputs[0])].height / 2 + step * static_cast<double>(k);
        heights[0] = tallest;
    }
    for (int c = 0; c < columns; ++c)
        for (int32_t id : column[static_cast<size_t>(c)]) {
            TItem& item = items[static_cast<size_t>(id)];
            const double shift = kMargin + (tallest - heights[static_cast<size_t>(c)]) / 2;
            item.y += shift;
            for (double& p : item.pins) p += shift;
        }
    const double bottom = kMargin + tallest;

    TCircuitLayout out;
    std::vector<int> numbers(nodes.size());
    for (size_t i = 0, k = 0; i < nodes.size(); ++i)
        if (nodes[i].IsGate()) numbers[i] = static_cast<int>(++k);

    double x = kMargin;
    std::vector<double> left(static_cast<size_t>(columns)), right(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const auto& col = column[static_cast<size_t>(c)];
        if (c > 0) {
            // The channel before column c: a lane for each signal that turns.
            std::map<int32_t, std::vector<double>> taps;  // source item -> pins it reaches
            for (int32_t id : col) {
                const TItem& item = items[static_cast<size_t>(id)];
                for (size_t p = 0; p < item.feeds.size(); ++p) taps[item.feeds[p]].push_back(item.pins[p]);
            }
            std::vector<int32_t> turning;
            for (const auto& [from, ys] : taps) {
                const double y0 = items[static_cast<size_t>(from)].y;
                if (std::any_of(ys.begin(), ys.end(), [&](double y) { return std::abs(y - y0) > 0.5; }))
                    turning.push_back(from);
            }
            // Lanes that cross least: of the wires going up, the lower one
            // turns further right; of those going down, the higher one.
            auto rank = [&](int32_t from) {
                const double y0 = items[static_cast<size_t>(from)].y;
                const std::vector<double>& ys = taps[from];
                const double mean = std::accumulate(ys.begin(), ys.end(), 0.0) / static_cast<double>(ys.size());
                return mean < y0 ? std::pair{0, y0} : std::pair{1, -y0};
            };
            std::sort(turning.begin(), turning.end(), [&](int32_t a, int32_t b) { return rank(a) < rank(b); });
            const double channel = std::max(kMinChannel, kLane * static_cast<double>(turning.size() + 1));
            const double from = x, to = x + channel;
            for (const auto& [source, ys] : taps) {
                const double y0 = items[static_cast<size_t>(source)].y;
                const auto lane = std::find(turning.begin(), turning.end(), source);
                if (lane == turning.end()) {
                    out.wires.push_back({{from, y0}, {to, y0}});
                    continue;
                }
                const double lx = from + kLane * static_cast<double>(lane - turning.begin() + 1) +
                                  (channel - kLane * static_cast<double>(turning.size() + 1)) / 2;
                const double lo = std::min(y0, *std::min_element(ys.begin(), ys.end()));
                const double hi = std::max(y0, *std::max_element(ys.begin(), ys.end()));
                out.wires.push_back({{from, y0}, {lx, y0}});
                out.wires.push_back({{lx, lo}, {lx, hi}});
                std::map<double, int> meet;  // segments meeting on the lane at each y
                meet[y0] += 1;
                for (double y : ys) {
                    out.wires.push_back({{lx, y}, {to, y}});
                    meet[y] += 1;
                }
                for (const auto& [y, count] : meet)
                    if (count + (y > lo && y < hi ? 2 : 1) >= 3) out.dots.push_back({lx, y});
            }
            x = to;
        }
        left[static_cast<size_t>(c)] = x;
        const double width = c == 0 ? kInputWidth : kGateWidth;
        for (int32_t id : col) {
            const TItem& item = items[static_cast<size_t>(id)];
            if (item.node < 0) {
                out.wires.push_back({{x, item.y}, {x + width, item.y}});
                continue;
            }
            const auto node = static_cast<size_t>(item.node);
            out.boxes.push_back(TCircuitBox{item.node,
                                            nodes[node].IsGate(),
                                            x,
                                            item.y - item.height / 2,
                                            width,
                                            item.height,
                                            GateLabel(circuit, item.node),
                                            numbers[node]});
        }
        x += width;
        right[static_cast<size_t>(c)] = x;
    }
    const TItem& last_item = items[static_cast<size_t>(carrier[static_cast<size_t>(circuit.output)])];
    out.wires.push_back({{x, last_item.y}, {x + kOutputRun, last_item.y}});
    out.output = {x + kOutputRun, last_item.y};
    out.width = x + kOutputRun + kMargin + 12;
    out.height = bottom + kMargin;
    out.fits = out.width <= kMaxCircuitPicture && out.height <= kMaxCircuitPicture;
    return out;
}

std::vector<TCircuitLine> CircuitListing(const TCircuit& circuit) {
    const std::vector<int> depth = circuit.Depths();
    std::vector<std::string> names(circuit.nodes.size());
    std::vector<TCircuitLine> lines;
    int gates = 0;
    for (size_t i = 0; i < circuit.nodes.size(); ++i) {
        const TCircuitNode& g = circuit.nodes[i];
        if (!g.IsGate()) {
            names[i] = GateLabel(circuit, static_cast<int32_t>(i));
            continue;
        }
        names[i] = "y" + std::to_string(++gates);
        std::string formula;
        if (g.kind == TGateKind::Not) {
            formula = "¬" + names[static_cast<size_t>(g.inputs[0])];
        } else {
            for (size_t k = 0; k < g.inputs.size(); ++k) {
                if (k > 0) formula += " " + std::string(GateSign(g.kind)) + " ";
                formula += names[static_cast<size_t>(g.inputs[k])];
            }
        }
        lines.push_back({names[i], std::move(formula), depth[i]});
    }
    lines.push_back({"f", names[static_cast<size_t>(circuit.output)], circuit.Depth()});
    return lines;
}

}  // namespace truth
