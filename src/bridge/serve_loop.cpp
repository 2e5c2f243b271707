/*
 * Starts a NodeService for each directory and drives them all from one loop: it waits for the
 * host's events, hands each to the nodes it concerns, and between waits checks on earlier runs and
 * gives the nodes their periodic look. The nodes share one ServeContext. The first stop sets its
 * stopping flag, and the loop then goes on only until no run is in progress.
 */
#include "bridge/serve_loop.hpp"

#include <algorithm>

namespace tiercopy::bridge {

namespace {

// How often a node waiting for an earlier bridge's run looks again, besides
// the watch telling it when the capture file is closed.
constexpr int kEarlierRunCheckMs = 100;

NodeService* byRun(std::vector<NodeService>& nodes, RunId run) {
  for (auto& node : nodes) {
    if (node.runs(run)) return &node;
  }
  return nullptr;
}

int runsInProgress(const std::vector<NodeService>& nodes) {
  return static_cast<int>(std::count_if(nodes.begin(), nodes.end(), [](const NodeService& n) { return n.running(); }));
}

}  // namespace

int serveNodes(const std::vector<std::string>& directories, ServeContext& context, int lookMs) {
  auto& host = context.host;
  std::vector<NodeService> nodes;
  nodes.reserve(directories.size());
  for (const auto& directory : directories) nodes.emplace_back(directory);
  for (auto& node : nodes) node.start(context);
  // This also holds for an empty list, so being given no directories ends here with 1 as well.
  if (std::all_of(nodes.begin(), nodes.end(), [](const NodeService& n) { return n.refused(); })) {
    context.log.note("no node directory left to serve");
    return 1;
  }

  auto nextLook = host.clock.nowMs() + lookMs;
  for (;;) {
    // Tested before the wait, so a stop with no run in progress ends the loop without waiting
    // again.
    if (context.stopping && runsInProgress(nodes) == 0) break;
    const bool awaiting = std::any_of(nodes.begin(), nodes.end(),
                                      [](const NodeService& n) { return n.awaitingEarlierRun(); });
    // An overdue look gives 0, not a negative wait: with nextLook at 5000 and the clock at 5300
    // the events are only polled.
    auto timeout = std::max<std::int64_t>(0, nextLook - host.clock.nowMs());
    if (awaiting && !context.stopping) timeout = std::min<std::int64_t>(timeout, kEarlierRunCheckMs);
    // While stopping, nextLook is no longer moved on, so a timeout counted from it would sink to 0
    // and the loop would spin.
    if (context.stopping) timeout = lookMs;

    for (const Happening& happening : host.events.wait(static_cast<int>(timeout))) {
      switch (happening.kind) {
        case Happening::Kind::Changed:
          // One watch may serve several nodes: a directory and the one above it.
          for (auto& node : nodes) {
            if (node.watches(happening.watch)) node.changed(context, happening.name);
            if (node.watchesParent(happening.watch)) node.parentChanged(context, happening.name);
          }
          break;
        case Happening::Kind::LookAll:
          for (auto& node : nodes) node.look(context);
          break;
        case Happening::Kind::Lost:
          for (auto& node : nodes) {
            if (node.watches(happening.watch)) node.lost(context);
            if (node.watchesParent(happening.watch)) node.parentLost(context);
          }
          break;
        case Happening::Kind::RunEnded:
          // The end of a run that no node holds as running is dropped.
          if (auto* node = byRun(nodes, happening.run)) node->runEnded(context, happening.end);
          break;
        case Happening::Kind::Stop:
          // A second stop does not wait for the runs: the nodes are released and the loop is left
          // from inside the event handling.
          if (context.stopping) {
            context.log.note("stopped at once; the next start finishes the runs in progress");
            for (auto& node : nodes) node.release(context);
            return 0;
          }
          context.stopping = true;
          if (int inProgress = runsInProgress(nodes); inProgress > 0) {
            context.log.note("stopping after " + std::to_string(inProgress) + " run(s) in progress");
          }
          break;
      }
    }
    if (context.stopping) continue;
    for (auto& node : nodes) node.checkEarlierRun(context);
    if (host.clock.nowMs() >= nextLook) {
      for (auto& node : nodes) node.periodic(context);
      // Counted from now and not from the old time, so looks missed during long work are not made
      // up in a burst.
      nextLook = host.clock.nowMs() + lookMs;
    }
  }
  for (auto& node : nodes) node.release(context);
  context.log.note("stopped");
  return 0;
}

}  // namespace tiercopy::bridge
