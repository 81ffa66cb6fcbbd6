#include "function/CircuitLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace truth {

namespace {

// A box or a wire's passage through a column (a node that skips it).
struct TItem {
    int32_t node = -1;    // the node it shows; -1 for a passage
    int32_t signal = -1;  // the node whose value it carries
    double y = 0, height = 0;
    std::vector<int32_t> feeds;  // items of the previous column, one a pin, top first
    std::vector<double> pins;    // the pins' y
};

}  // namespace

TCircuitLayout LayoutCircuit(const TCircuit& circuit) { return LayoutCircuit(circuit, kPixelMetrics); }

TCircuitLayout LayoutCircuit(const TCircuit& circuit, const TCircuitMetrics& m) {
    // On a grid of characters every place is a whole cell.
    auto snap = [&](double v) { return m.grid ? std::floor(v) : v; };
    const double kPitch = m.pitch, kGap = m.gap, kLane = m.lane, kMinChannel = m.minChannel;
    const double kGateWidth = m.gateWidth, kInputWidth = m.inputWidth, kMargin = m.margin, kOutputRun = m.outputRun;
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
                TItem item{node, node, 0, m.inputHeight, {}, {}};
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
                snap(items[static_cast<size_t>(inputs[0])].height / 2 + step * static_cast<double>(k) + 0.5 * m.grid);
        heights[0] = tallest;
    }
    for (int c = 0; c < columns; ++c)
        for (int32_t id : column[static_cast<size_t>(c)]) {
            TItem& item = items[static_cast<size_t>(id)];
            const double shift = kMargin + snap((tallest - heights[static_cast<size_t>(c)]) / 2);
            item.y += shift;
            for (double& p : item.pins) p += shift;
        }
    double bottom = kMargin + tallest;
    // Then, column by column, each item as near the height its inputs come
    // at as the order and the room allow (a wire that skips columns runs
    // straight on, a gate stands level with its operands): pushed down below
    // the one above it, then up above the one below and the picture's foot,
    // which gives a pitch for a gate level with the lowest input.
    for (int c = 1; c < columns; ++c) {
        const auto& col = column[static_cast<size_t>(c)];
        std::vector<double> y(col.size());
        for (size_t k = 0; k < col.size(); ++k) {
            const TItem& item = items[static_cast<size_t>(col[k])];
            double want = 0;
            for (int32_t f : item.feeds) want += items[static_cast<size_t>(f)].y;
            want = item.feeds.empty() ? item.y : snap(want / static_cast<double>(item.feeds.size()) + 0.5 * m.grid);
            const double floor =
                k == 0 ? kMargin + item.height / 2
                       : y[k - 1] + items[static_cast<size_t>(col[k - 1])].height / 2 + kGap + item.height / 2;
            y[k] = std::max(want, floor);
        }
        for (size_t k = col.size(); k-- > 0;) {
            const TItem& item = items[static_cast<size_t>(col[k])];
            const double ceiling = k + 1 == col.size() ? kMargin + tallest + kPitch - item.height / 2
                                                       : y[k + 1] - items[static_cast<size_t>(col[k + 1])].height / 2 -
                                                             kGap - item.height / 2;
            y[k] = std::min(y[k], ceiling);
        }
        for (size_t k = 0; k < col.size(); ++k) {
            TItem& item = items[static_cast<size_t>(col[k])];
            for (double& p : item.pins) p += y[k] - item.y;
            item.y = y[k];
            bottom = std::max(bottom, item.y + item.height / 2);
        }
    }

    TCircuitLayout out;
    std::vector<int> numbers(nodes.size());
    for (size_t i = 0, k = 0; i < nodes.size(); ++i)
        if (nodes[i].IsGate()) numbers[i] = static_cast<int>(++k);

    // A wire from the item `from`, carrying its signal.
    auto wire = [&](std::vector<TCircuitPoint> points, int32_t from) {
        out.wires.push_back(std::move(points));
        out.wireNodes.push_back(items[static_cast<size_t>(from)].signal);
    };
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
            // A signal that leaves at the height where another enters a pin
            // turns left of it, or the two would run along one line: each
            // such signal moves just before the first it must precede.
            auto precedes = [&](int32_t a, int32_t b) {
                const double y0 = items[static_cast<size_t>(a)].y;
                const std::vector<double>& ys = taps[b];
                return std::any_of(ys.begin(), ys.end(), [&](double y) { return std::abs(y - y0) < 0.5; });
            };
            for (size_t pass = 0, moved = 1; moved && pass < turning.size(); ++pass) {
                moved = 0;
                for (size_t i = 0; i < turning.size() && !moved; ++i)
                    for (size_t j = 0; j < i && !moved; ++j)
                        if (precedes(turning[i], turning[j]) && !precedes(turning[j], turning[i])) {
                            const int32_t a = turning[i];
                            turning.erase(turning.begin() + static_cast<std::ptrdiff_t>(i));
                            turning.insert(turning.begin() + static_cast<std::ptrdiff_t>(j), a);
                            moved = 1;
                        }
            }
            // Where that cannot hold (two signals each leaving at the
            // other's pin), the later one first climbs in a lane of its own
            // at the channel's left to a height that no other wire takes,
            // and goes on to its lane from there.
            std::vector<int32_t> detoured;
            for (size_t i = 0; i < turning.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (precedes(turning[i], turning[j])) {
                        detoured.push_back(turning[i]);
                        break;
                    }
            std::vector<double> taken;  // the heights of the horizontal wires in this channel
            for (const auto& [from, ys] : taps) {
                taken.push_back(items[static_cast<size_t>(from)].y);
                taken.insert(taken.end(), ys.begin(), ys.end());
            }
            std::map<int32_t, double> climb;         // a detoured signal's height of passage
            const double step = m.grid ? 1 : kLane;  // between two horizontal wires
            for (int32_t d : detoured) {
                const double y0 = items[static_cast<size_t>(d)].y;
                const std::vector<double>& ys = taps[d];
                const double toward = std::accumulate(ys.begin(), ys.end(), 0.0) / static_cast<double>(ys.size());
                const double sign = toward < y0 ? -1 : 1;
                for (int k = 1;; ++k) {
                    // Nearest first, towards the pins before away from them.
                    const double y = y0 + sign * step * static_cast<double>((k + 1) / 2) * (k % 2 ? 1 : -1);
                    if (k > 4 * static_cast<int>(bottom / step) + 8) break;
                    if (y < 0 || y > bottom) continue;
                    if (std::all_of(
                            taken.begin(), taken.end(), [&](double t) { return std::abs(t - y) > step * 0.99; })) {
                        climb[d] = y;
                        taken.push_back(y);
                        break;
                    }
                }
            }
            const size_t lanes = turning.size() + climb.size();
            const double channel = std::max(kMinChannel, kLane * static_cast<double>(lanes + 1));
            const double from = x, to = x + channel;
            const double first = from + snap((channel - kLane * static_cast<double>(lanes + 1)) / 2);
            size_t climbs = 0;
            for (const auto& [source, ys] : taps) {
                double y0 = items[static_cast<size_t>(source)].y;
                const auto lane = std::find(turning.begin(), turning.end(), source);
                if (lane == turning.end()) {
                    wire({{from, y0}, {to, y0}}, source);
                    continue;
                }
                const double lx =
                    first + kLane * static_cast<double>(climb.size() + static_cast<size_t>(lane - turning.begin()) + 1);
                if (const auto c = climb.find(source); c != climb.end()) {
                    const double cx = first + kLane * static_cast<double>(++climbs);
                    wire({{from, y0}, {cx, y0}}, source);
                    wire({{cx, std::min(y0, c->second)}, {cx, std::max(y0, c->second)}}, source);
                    wire({{cx, c->second}, {lx, c->second}}, source);
                    y0 = c->second;
                } else {
                    wire({{from, y0}, {lx, y0}}, source);
                }
                const double lo = std::min(y0, *std::min_element(ys.begin(), ys.end()));
                const double hi = std::max(y0, *std::max_element(ys.begin(), ys.end()));
                wire({{lx, lo}, {lx, hi}}, source);
                std::map<double, int> meet;  // segments meeting on the lane at each y
                meet[y0] += 1;
                for (double y : ys) {
                    wire({{lx, y}, {to, y}}, source);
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
                out.wireNodes.push_back(item.signal);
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
    out.wireNodes.push_back(circuit.output);
    out.output = {x + kOutputRun, last_item.y};
    out.width = x + kOutputRun + kMargin + m.labelRoom;
    out.height = bottom + kMargin;
    out.fits = out.width <= kMaxCircuitPicture && out.height <= kMaxCircuitPicture;
    return out;
}

std::vector<std::string> CircuitTextDrawing(const TCircuitLayout& layout) {
    enum : uint8_t { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };
    struct TCell {
        int32_t across = -1, down = -1;  // the signals running along it each way
        uint8_t ways = 0;
        std::string text;  // a box's or a label's character
        bool box = false;
    };
    const auto cols = static_cast<size_t>(std::lround(layout.width)) + 1;
    const auto rows = static_cast<size_t>(std::lround(layout.height)) + 1;
    std::vector<std::vector<TCell>> grid(rows, std::vector<TCell>(cols));
    auto at = [&](double x, double y) -> TCell* {
        const long c = std::lround(x), r = std::lround(y);
        if (c < 0 || r < 0 || static_cast<size_t>(c) >= cols || static_cast<size_t>(r) >= rows) return nullptr;
        return &grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
    };
    auto put = [&](double x, double y, std::string text) {
        if (TCell* cell = at(x, y)) cell->text = std::move(text);
    };
    for (const TCircuitBox& b : layout.boxes) {
        if (!b.gate) continue;
        for (double y = b.y; y <= b.y + b.height; ++y)
            for (double x = b.x; x < b.x + b.width; ++x)
                if (TCell* cell = at(x, y)) {
                    cell->box = true;
                    const bool top = y == b.y, bottom = y == b.y + b.height;
                    const bool left = x == b.x, right = x + 1 >= b.x + b.width;
                    cell->text = top && left       ? "┌"
                                 : top && right    ? "┐"
                                 : bottom && left  ? "└"
                                 : bottom && right ? "┘"
                                 : top || bottom   ? "─"
                                 : left || right   ? "│"
                                                   : " ";
                }
        const std::string number = "y" + std::to_string(b.number);
        if (b.number > 0 && static_cast<double>(number.size()) <= b.width - 2)
            for (size_t k = 0; k < number.size(); ++k) put(b.x + 1 + static_cast<double>(k), b.y, number.substr(k, 1));
        put(b.x + std::floor(b.width / 2), b.y + b.height / 2, b.label);
    }
    for (size_t w = 0; w < layout.wires.size(); ++w) {
        const int32_t signal = w < layout.wireNodes.size() ? layout.wireNodes[w] : -1;
        const auto& wire = layout.wires[w];
        for (size_t k = 1; k < wire.size(); ++k) {
            const TCircuitPoint a = wire[k - 1], b = wire[k];
            const bool across = a.y == b.y;
            const double from = across ? std::min(a.x, b.x) : std::min(a.y, b.y);
            const double to = across ? std::max(a.x, b.x) : std::max(a.y, b.y);
            for (double t = from; t <= to; ++t) {
                TCell* cell = across ? at(t, a.y) : at(a.x, t);
                if (!cell || cell->box) continue;
                int32_t& owner = across ? cell->across : cell->down;
                if (owner >= 0 && owner != signal) return {};  // two wires along one line
                owner = signal;
                if (t > from) cell->ways |= across ? kLeft : kUp;
                if (t < to) cell->ways |= across ? kRight : kDown;
            }
        }
    }
    // The signs of each wire's cells; a pin where a wire meets a box.
    std::vector<std::string> lines;
    for (size_t r = 0; r < rows; ++r) {
        std::string line;
        for (size_t c = 0; c < cols; ++c) {
            TCell& cell = grid[r][c];
            if (cell.box) {
                const bool in = c > 0 && (grid[r][c - 1].ways & kRight) && grid[r][c - 1].across >= 0;
                const bool out = c + 1 < cols && grid[r][c + 1].across >= 0 && !grid[r][c + 1].box;
                if (cell.text == "│" && in && (c + 1 >= cols || grid[r][c + 1].box)) cell.text = "┤";
                else if (cell.text == "│" && out) cell.text = "├";
                line += cell.text;
                continue;
            }
            if (cell.across >= 0 && cell.down >= 0 && cell.across != cell.down) {
                // Two signals meet: only a crossing, straight through both ways.
                if (cell.ways != (kLeft | kRight | kUp | kDown)) return {};
                line += "┼";
                continue;
            }
            static const char* const kSigns[16] = {
                " ", "─", "─", "─", "│", "┘", "└", "┴", "│", "┐", "┌", "┬", "│", "┤", "├", "●"};
            line += cell.ways ? kSigns[cell.ways] : cell.text.empty() ? " " : cell.text;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(std::move(line));
    }
    // The labels, over the blank room left of each input's wire and after the output.
    auto label = [&](size_t r, long end, const std::string& text) {
        std::string& line = lines[r];
        // Each row is ASCII spaces up to the first wire, so the label goes in by bytes.
        const auto start = static_cast<size_t>(std::max<long>(0, end - static_cast<long>(text.size()) + 1));
        if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
        line.replace(start, text.size(), text);
    };
    for (const TCircuitBox& b : layout.boxes)
        if (!b.gate)
            label(static_cast<size_t>(std::lround(b.y + b.height / 2)), std::lround(b.x + b.width) - 2, b.label);
    {
        const auto r = static_cast<size_t>(std::lround(layout.output.y));
        std::string& line = lines[r];
        line += " f";
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    return lines;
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
