/*
 * Holds the fixed text written into every spoiler page: the content policy for the meta tag, the
 * stylesheet and the tracker script. The style and script depend on names the page writer emits:
 * the tracker class the script adds to the root element, data-t attributes on stage nodes and
 * rows, the done class the script toggles, the show-all and fold-all link ids, and main's id
 * "all". The script keeps ticked data-t values in the fragment joined by '.', rewrites the
 * fragment with history.replaceState on each click, and reapplies the ticks on hashchange.
 */
#pragma once
// The page's style and its few lines of script, written into every HTML spoiler as they are.
#include <string_view>

namespace quelm::spoiler_html {

// Nothing may leave the page: no font, picture or script from anywhere; pictures are inline.
constexpr std::string_view kContentPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:";

// Rules under .tracker (the tracker note and the pointer on data-t elements) apply only after the
// script has added that class, so a page without script shows no tick hints. Both the main:target
// rule and the print rule make folded details content visible through ::details-content: the first
// after the Show all link has targeted main, the second when printing, where nested details and
// the tools paragraph are hidden. At 600px wide or less, the options grid drops to two columns and
// the table bars narrow.
constexpr std::string_view kStyle = R"css(
:root{--ink:#1d2330;--muted:#5b6475;--line:#d5dae3;--accent:#2f5d9e;--rev:#b3412e;--paper:#fff}
body{font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:var(--ink);background:#f4f5f8;margin:0 auto;max-width:1300px;padding:12px 18px 40px}
h1{font-size:1.45em;margin:.2em 0 .4em}
h2{font-size:1.05em;margin:.9em 0 .3em}
dl.run{display:grid;grid-template-columns:max-content 1fr;gap:2px 14px;margin:0}
dl.run dt{color:var(--muted)}
dl.run dd{margin:0;font-weight:600;overflow-wrap:anywhere}
ul.settings{list-style:none;padding:0;margin:.3em 0;display:grid;grid-template-columns:repeat(auto-fill,minmax(215px,1fr));gap:1px 18px;font-size:.93em}
ul.settings li{display:flex;justify-content:space-between;gap:8px;border-bottom:1px dotted var(--line)}
ul.settings li.off b{color:var(--muted);font-weight:400}
p.tools{margin:.9em 0 .2em}
p.note{margin:0 0 .4em;color:var(--muted);font-size:.9em}
p.tools a{color:var(--accent);font-weight:600;margin-right:14px}
.tracker-note{display:none;color:var(--muted);font-size:.9em}
.tracker .tracker-note{display:inline}
details{background:var(--paper);border:1px solid var(--line);border-radius:6px;margin:8px 0;padding:0 12px}
summary{cursor:pointer;font-weight:600;padding:8px 0}
details[open]>summary{border-bottom:1px solid var(--line);margin-bottom:8px}
details details{border-style:dashed;margin:10px 0}
details details summary{font-weight:400;color:var(--muted)}
main:target details::details-content{content-visibility:visible}
ul.legend{list-style:none;padding:0;margin:4px 0 8px;display:flex;flex-wrap:wrap;gap:2px 18px;font-size:.9em;color:var(--muted)}
ul.legend li{display:flex;align-items:center;gap:6px}
ol.route{list-style:none;padding:0;margin:6px 0 10px;display:flex;flex-wrap:wrap;align-items:flex-start;gap:8px 0}
ol.route>li{display:flex;align-items:flex-start}
ol.route>li+li::before{content:"\203A";color:var(--muted);font-size:22px;line-height:40px;padding:0 4px 0 2px}
svg.chain{display:block;overflow:visible}
.chain .link{stroke:var(--accent);stroke-width:4;fill:none;stroke-linejoin:round}
.chain circle{fill:var(--paper);stroke:var(--accent);stroke-width:2}
.chain text{font:600 14px system-ui,sans-serif;text-anchor:middle;dominant-baseline:central;fill:var(--ink)}
.chain .reversed circle{fill:var(--rev);stroke:var(--rev)}
.chain .reversed text{fill:#fff}
.chain .layout circle{stroke:var(--rev)}
.chain circle.ring{fill:none;stroke:var(--rev);stroke-width:2;stroke-dasharray:4 3}
table.values{border-collapse:collapse;width:100%;max-width:780px;font-size:.93em;font-variant-numeric:tabular-nums;margin-bottom:8px}
table.values th,table.values td{padding:3px 8px;border-bottom:1px solid #eceff4;text-align:right}
table.values th[scope=row],table.values thead th:first-child{text-align:left}
table.values th[scope=row]{font-weight:400}
table.values thead th{color:var(--muted);font-weight:600}
td.bar{width:90px}
.bars{display:block;width:84px}
.bars span{display:block;height:5px;margin:1px 0;border-radius:2px;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.bars .old{background:#aab3c2}
.bars.up .new{background:#c0542f}
.bars.down .new{background:#2f7d4f}
.bars.same .new,.bars.share .new{background:var(--accent)}
.picture{display:inline-block;min-width:1.7em;padding:1px 6px;border-radius:4px;color:#fff;text-align:center;font-weight:600;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.p0{background:#6b4fa0}.p1{background:#2f7d8f}.p2{background:#a0652f}.p3{background:#3d7d2f}.p4{background:#9e2f5d}.p5{background:#5d6b2f}.p6{background:#2f4f9e}.p7{background:#7d2f2f}
pre.lines{white-space:pre-wrap;font:13px/1.45 ui-monospace,"Cascadia Mono",Menlo,Consolas,monospace;margin:4px 0 10px}
footer{color:var(--muted);font-size:.85em;margin-top:18px}
.tracker [data-t]{cursor:pointer}
.tracker tr[data-t]:hover{background:#f0f3f8}
tr.done th,tr.done td{text-decoration:line-through;color:var(--muted)}
tr.done .bars{opacity:.3}
g.done circle{opacity:.3}
g.done text{text-decoration:line-through}
@media (max-width:600px){body{font-size:14px;padding:8px 10px 30px}ul.settings{grid-template-columns:repeat(2,1fr);gap:1px 10px;font-size:.85em}table.values th,table.values td{padding:3px 4px}td.bar{width:48px}.bars{width:46px}dl.run dd{font-size:.95em}}
@media print{body{background:#fff;max-width:none}details{border:0;padding:0;break-inside:auto}details::details-content{content-visibility:visible}p.tools,details details{display:none}ol.route>li,tr{break-inside:avoid}}
)css";

// Tracker mode: a click ticks a stage or a row off (and back); the ticks live in the address's
// fragment ("#t=s3.r40"), so a bookmark or a reload keeps them. Without script the page reads the
// same, with nothing to tick.
constexpr std::string_view kScript = R"js(
(function(){var d=document,all=[].slice.call(d.querySelectorAll("[data-t]"));
function ticks(){var m=/^#t=([\w.]*)$/.exec(location.hash);return m&&m[1]?m[1].split("."):[]}
function show(){var t=ticks();all.forEach(function(e){e.classList.toggle("done",t.indexOf(e.getAttribute("data-t"))>=0)})}
function fold(open){return function(v){v.preventDefault();d.querySelectorAll("details").forEach(function(e){e.open=open})}}
d.documentElement.classList.add("tracker");
d.addEventListener("click",function(v){var e=v.target.closest&&v.target.closest("[data-t]"),t=ticks(),k,i;if(!e)return;k=e.getAttribute("data-t");i=t.indexOf(k);if(i<0)t.push(k);else t.splice(i,1);history.replaceState(null,"",t.length?"#t="+t.join("."):location.pathname+location.search);show()});
d.getElementById("show-all").onclick=fold(true);d.getElementById("fold-all").onclick=fold(false);
addEventListener("hashchange",show);show()})();
)js";

}  // namespace quelm::spoiler_html
