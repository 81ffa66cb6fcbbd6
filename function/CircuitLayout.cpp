#include "function/CircuitLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace truth {

namespace {

constexpr double kPitch = 14;      // between two inputs of a gate
constexpr double kGap = 10;        // between two boxes of a column
constexpr double kLane = 8;        // between two vertical lanes of a channel
constexpr double kMinChannel = 28;  // the least room between two columns
constexpr double kGateWidth = 34, kInputWidth = 30, kMargin = 16, kOutputRun = 24;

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
    const std::vector<int> depth = circuit.Depths();
    const int columns = circuit.Depth() + 1;
    // The last column that reads each node.
    std::vector<int> last(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        last[i] = std::max(last[i], depth[i]);
        for (int32_t in : nodes[i].inputs) last[static_cast<size_t>(in)] = std::max(last[static_cast<size_t>(in)], depth[i]);
    }

    std::vector<TItem> items;
    std::vector<std::vector<int32_t>> column(static_cast<size_t>(columns));
    // The item carrying each node's value in the current column.
    std::vector<int32_t> carrier(nodes.size(), -1), previous(nodes.size(), -1);
    for (int c = 0; c < columns; ++c) {
        previous = carrier;
        std::vector<int32_t>& col = column[static_cast<size_t>(c)];
        std::vector<double> wanted;
        auto add = [&](TItem item, double want) {
            col.push_back(static_cast<int32_t>(items.size()));
            wanted.push_back(want);
            items.push_back(std::move(item));
        };
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto node = static_cast<int32_t>(i);
            if (depth[i] == c) {
                TItem item{node, node, 0, 0, {}, {}};
                if (nodes[i].IsGate()) {
                    for (int32_t in : nodes[i].inputs) item.feeds.push_back(previous[static_cast<size_t>(in)]);
                    // Where the order of the operands does not matter, the
                    // pins take them top first, so that fewer wires cross.
                    if (nodes[i].kind != TGateKind::Implies)
                        std::stable_sort(item.feeds.begin(), item.feeds.end(),
                                         [&](int32_t a, int32_t b) { return items[static_cast<size_t>(a)].y < items[static_cast<size_t>(b)].y; });
                    item.height = kPitch * static_cast<double>(std::max<size_t>(2, item.feeds.size()));
                } else {
                    item.height = kPitch * 1.5;
                }
                double want = 0;
                for (int32_t f : item.feeds) want += items[static_cast<size_t>(f)].y;
                if (!item.feeds.empty()) want /= static_cast<double>(item.feeds.size());
                add(std::move(item), want);
            } else if (depth[i] < c && c < last[i]) {
                const int32_t from = previous[i];
                add(TItem{-1, node, 0, kPitch, {from}, {}}, items[static_cast<size_t>(from)].y);
            }
        }
        // Column 0 keeps the inputs' order; the others follow their sources.
        std::vector<size_t> order(col.size());
        std::iota(order.begin(), order.end(), size_t{0});
        if (c > 0) std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wanted[a] < wanted[b]; });
        std::vector<int32_t> sorted;
        std::vector<double> want;
        for (size_t k : order) {
            sorted.push_back(col[k]);
            want.push_back(c > 0 ? wanted[k] : 0);
        }
        col = sorted;
        // Each box as near its sources as the boxes above and below let it:
        // the mean of packing downwards and packing upwards, both in order.
        const size_t m = col.size();
        std::vector<double> down(m), up(m);
        for (size_t k = 0; k < m; ++k) {
            const double h = items[static_cast<size_t>(col[k])].height;
            down[k] = k == 0 ? want[k]
                             : std::max(want[k], down[k - 1] + items[static_cast<size_t>(col[k - 1])].height / 2 + kGap + h / 2);
        }
        for (size_t k = m; k-- > 0;) {
            const double h = items[static_cast<size_t>(col[k])].height;
            up[k] = k + 1 == m ? want[k]
                               : std::min(want[k], up[k + 1] - items[static_cast<size_t>(col[k + 1])].height / 2 - kGap - h / 2);
        }
        for (size_t k = 0; k < m; ++k) {
            TItem& item = items[static_cast<size_t>(col[k])];
            item.y = c == 0 ? static_cast<double>(k) * (item.height + kGap) : (down[k] + up[k]) / 2;
            carrier[static_cast<size_t>(item.signal)] = col[k];
            const size_t pins = item.feeds.size();
            for (size_t p = 0; p < pins; ++p)
                item.pins.push_back(pins == 1 ? item.y
                                              : item.y - item.height / 2 + (static_cast<double>(p) + 0.5) * item.height /
                                                                               static_cast<double>(pins));
        }
    }

    // Everything moves down so that the highest box stands at the margin.
    double top = 0;
    for (const TItem& item : items) top = std::min(top, item.y - item.height / 2);
    double bottom = 0;
    for (TItem& item : items) {
        item.y += kMargin - top;
        for (double& p : item.pins) p += kMargin - top;
        bottom = std::max(bottom, item.y + item.height / 2);
    }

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
            std::sort(turning.begin(), turning.end(),
                      [&](int32_t a, int32_t b) { return items[static_cast<size_t>(a)].y < items[static_cast<size_t>(b)].y; });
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
            out.boxes.push_back(TCircuitBox{item.node, nodes[node].IsGate(), x, item.y - item.height / 2, width,
                                            item.height, GateLabel(circuit, item.node), numbers[node]});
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
