#!/usr/bin/env python3
"""Reads every export of the map tool with readers that share no code with
it (Python's standard library, Graphviz's dot) and runs the exchange
commands as a user would: check_exports.py ZELVANE_MAP DATA_DIR"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TOOL, DATA = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def tool(*args, expect=0):
    run = subprocess.run([TOOL, *args], capture_output=True, timeout=600)
    check(run.returncode == expect,
          f"zelvane-map {' '.join(args)}: exit {run.returncode}, wanted {expect}: {run.stderr[:300]!r}")
    return run


def text(value):
    return value if isinstance(value, str) else value["text"]


def xml_safe(s):
    """What XML 1.0 can hold: the exporter writes U+FFFD for the rest."""
    return "".join("\ufffd" if (ord(c) < 32 and c not in "\t\n\r") or c in "\ufffe\uffff" else c
                   for c in s)


def tree_walk(doc):
    """(depth, node, first visit) from the root through the sons, in order."""
    nodes, root, seen, walk = doc["nodes"], doc["root"], set(), []

    def visit(n, depth):
        if n in seen:
            walk.append((depth, n, False))
            return
        seen.add(n)
        walk.append((depth, n, True))
        for entry in nodes[n]["sons"]["entries"]:
            if 1 <= entry["node"] <= doc["count"]:
                visit(entry["node"], depth + 1)

    sys.setrecursionlimit(10000)
    if 1 <= root <= doc["count"]:
        visit(root, 0)
    return walk


def outline_walk(parent, tag, depth, out):
    for element in parent:
        if element.tag == tag:
            out.append((depth, element))
            outline_walk(element, tag, depth + 1, out)
    return out


def check_outline(name, doc, root, tag, text_key, id_key, link_key, note_of):
    expected = tree_walk(doc)
    got = outline_walk(root, tag, 0, [])
    check(len(got) == len(expected), f"{name}: {len(got)} elements for {len(expected)} visits")
    ids = set()
    for (depth, node, first), (got_depth, element) in zip(expected, got):
        record = doc["nodes"][node]
        where = f"{name}: node {node}"
        check(got_depth == depth, f"{where}: depth {got_depth}, wanted {depth}")
        check(element.get(text_key) == xml_safe(text(record["name"])), f"{where}: name")
        if first:
            check(element.get(id_key) == f"ID_{node}", f"{where}: id")
            ids.add(element.get(id_key))
            check(note_of(element) == xml_safe(text(record["note"]))
                  if name.endswith("opml") else True, f"{where}: note")
            if text(record["attach"]):
                check(bool(element.get(link_key)), f"{where}: attachment link")
        else:
            check(element.get(link_key) == f"#ID_{node}" and f"ID_{node}" in ids,
                  f"{where}: reference {element.get(link_key)}")


def check_markdown(name, doc, md):
    expected = tree_walk(doc)
    items = [line for line in md.split("\n") if re.match(r"^( *)- ", line)]
    check(len(items) == len(expected), f"{name}: {len(items)} items for {len(expected)} visits")
    for (depth, node, first), line in zip(expected, items):
        indent = len(line) - len(line.lstrip(" "))
        check(indent == 2 * depth, f"{name}: node {node} indented {indent}, wanted {2 * depth}")
        check(line.endswith("（见上文）") != first, f"{name}: node {node} reference mark")
    for line in md.split("\n"):
        check(line == "" or re.match(r"^( *)(- |> )", line), f"{name}: stray line {line[:60]!r}")


def check_markdown_nesting(md, names):
    """cmark, the CommonMark reference parser, must see one list item per node,
    nested as the tree, with each name as the item's whole text."""
    cmark = shutil.which("cmark")
    check(cmark is not None, "cmark is installed (tools/install-deps.sh)")
    if not cmark:
        return
    run = subprocess.run([cmark, "--to", "xml"], input=md.encode(), capture_output=True)
    ns = "{http://commonmark.org/xml/1.0}"
    doc = ET.fromstring(run.stdout)

    def items(lst, depth, out):
        for item in lst.findall(ns + "item"):
            paragraph = item.find(ns + "paragraph")
            text = "".join(t.text or "" for t in paragraph.iter()
                           if t.tag in (ns + "text", ns + "code")) if paragraph is not None else ""
            out.append((depth, text))
            for sub in item.findall(ns + "list"):
                items(sub, depth + 1, out)
        return out

    top = doc.findall(ns + "list")
    check(len(top) == 1 and len(list(doc)) == 1, f"markdown: one list at the top, got {[e.tag for e in doc]}")
    got = items(top[0], 0, []) if top else []
    check(got == names, f"markdown nesting: {got} for {names}")


def main():
    work = tempfile.mkdtemp(prefix="zelvane-exchange-")
    try:
        maps = {"sample": ["sample", "--data", work], "extreme": ["generate", "--extremes", "--seed", "3"],
                "random": ["generate", "--count", "1023", "--seed", "5"],
                "small": ["generate", "--count", "40", "--seed", "2"]}
        for name, args in maps.items():
            path = os.path.join(work, name + ".zelv")
            tool(args[0], path, *args[1:])
            doc = json.loads(tool("export", path, "--format", "json").stdout)
            check(doc["count"] == len(doc["nodes"]) - 1, f"{name}: json count")
            dump = tool("dump", "--json", path).stdout

            # JSON round trip: the same dump, the same bytes.
            json_path = os.path.join(work, name + ".json")
            tool("export", path, "--format", "json", "-o", json_path)
            back = os.path.join(work, name + "-back.zelv")
            tool("import", json_path, "-o", back)
            check(tool("dump", "--json", back).stdout == dump, f"{name}: dump after json round trip")
            check(open(back, "rb").read() == open(path, "rb").read(), f"{name}: bytes after round trip")

            # What "dump --json" prints reads back with import, NaN and infinite times too.
            dump_path = os.path.join(work, name + "-dump.json")
            open(dump_path, "wb").write(dump)
            from_dump = os.path.join(work, name + "-from-dump.zelv")
            tool("import", dump_path, "-o", from_dump)
            if os.path.exists(from_dump):
                check(tool("dump", "--json", from_dump).stdout == dump, f"{name}: dump after import of the dump")

            opml = ET.fromstring(tool("export", path, "--format", "opml").stdout)
            check(opml.tag == "opml" and opml.find("head/title") is not None, f"{name}: opml head")
            check_outline(name + ".opml", doc, opml.find("body"), "outline", "text", "id", "url",
                          lambda e: e.get("_note", ""))
            mm = ET.fromstring(tool("export", path, "--format", "mm").stdout)
            check(mm.tag == "map", f"{name}: mm root")
            check_outline(name + ".mm", doc, mm, "node", "TEXT", "ID", "LINK", None)
            check_markdown(name + ".md", doc, tool("export", path, "--format", "md").stdout.decode())

            dot_path = os.path.join(work, name + ".dot")
            tool("export", path, "--format", "dot", "-o", dot_path)
            dot_text = open(dot_path, encoding="utf-8").read()
            check(dot_text.count(" -> ") == sum(n["sons"]["count"] for n in doc["nodes"][1:]),
                  f"{name}: dot edges")
            dot = os.environ.get("DOT_PROGRAM") or shutil.which("dot")
            if dot and name in ("sample", "small", "extreme"):
                render = dot_path
                if name == "extreme":
                    # What is read here is its labels; removing overlaps of
                    # its 1023 long labels ("prism") took dot 9 of 10 seconds.
                    render = os.path.join(work, "extreme-overlapping.dot")
                    with open(render, "w", encoding="utf-8") as f:
                        f.write(dot_text.replace("overlap=prism", "overlap=true", 1))
                run = subprocess.run([dot, "-Tsvg", render], capture_output=True, timeout=600)
                check(run.returncode == 0, f"{name}: dot -Tsvg refused the DOT file: {run.stderr[:300]!r}")
                if run.returncode == 0:
                    ET.fromstring(run.stdout)
            if name in ("sample", "small"):
                svg = ET.fromstring(tool("export", path, "--format", "svg").stdout)
                titles = [t.text for t in svg.iter("{http://www.w3.org/2000/svg}title")]
                check(all(f"n{i}" in titles for i in range(1, doc["count"] + 1)), f"{name}: svg nodes")
                texts = {t.text for t in svg.iter("{http://www.w3.org/2000/svg}text")}
                check(text(doc["nodes"][doc["root"]]["name"]) in texts, f"{name}: svg root name")

        sample = os.path.join(work, "sample.zelv")
        md = tool("export", sample, "--format", "md").stdout.decode()
        check(md.startswith("- 我的地图\n") and "  - [Debian 网站](<https://www.debian.org/>)" in md
              and "    - 计划（见上文）" in md, "sample.md content")

        # Markdown nests whatever a name starts with.
        starts = ["   three blanks", "\ttab", "- dash", "* star", "+ plus", "1. one", "2) two", "# hash",
                  "> quote", "```fence", "~~~tilde", "<div>", "    code", "=", "---", "***", "", " ", "|a|b|",
                  "[x]: /y", "&amp;", "\\", "!"]
        doc = json.loads(tool("export", sample, "--format", "json").stdout)
        blank = {k: v for k, v in doc["nodes"][0].items()}
        nodes = [doc["nodes"][0]]
        for i, name in enumerate(["root"] + starts):
            node = json.loads(json.dumps(blank))
            node.update(index=i + 1, name=name, attach="", note="", isUrl=False,
                        fathers={"count": 0, "entries": []}, sons={"count": 0, "entries": []})
            nodes.append(node)
        # A chain, so that every name is a father of the next: root > n1 > n2 > ...
        for i in range(1, len(nodes) - 1):
            nodes[i]["sons"] = {"count": 1, "entries": [{"node": i + 1, "weight": 32}]}
            nodes[i + 1]["fathers"] = {"count": 1, "entries": [{"node": i, "weight": 32}]}
        chain = {"count": len(nodes) - 1, "root": 1, "nodes": nodes}
        chain_json = os.path.join(work, "starts.json")
        json.dump(chain, open(chain_json, "w", encoding="utf-8"), ensure_ascii=False)
        chain_map = os.path.join(work, "starts.zelv")
        tool("import", chain_json, "-o", chain_map)
        md = tool("export", chain_map, "--format", "md").stdout.decode()
        check_markdown_nesting(md, list(enumerate(["root"] + starts)))

        # Import under a node of an open map; the bookmarks fixture.
        tool("import", os.path.join(DATA, "chrome-bookmarks.html"), "--into", sample, "--under", "6")
        after = json.loads(tool("export", sample, "--format", "json").stdout)
        sons = [after["nodes"][e["node"]]["name"] for e in after["nodes"][6]["sons"]["entries"]]
        check(sons == ["计划", "书签栏", "其他书签"], f"import under node 6: {sons}")

        # Bad input: exit 2 with one line, no file changed or left behind.
        before = open(sample, "rb").read()
        junk = os.path.join(work, "junk.opml")
        open(junk, "w").write("<opml><body><outline")
        empty = os.path.join(work, "empty.opml")
        open(empty, "w").write("<opml version='2.0'><head><title>e</title></head><body></body></opml>")
        pipe = os.path.join(work, "pipe.json")
        os.mkfifo(pipe)
        for args in (["import", junk, "--into", sample, "--under", "1"],
                     ["import", empty, "--into", sample, "--under", "1"],
                     ["import", "/dev/zero", "--format", "json", "-o", os.path.join(work, "new.zelv")],
                     ["import", pipe, "-o", os.path.join(work, "new.zelv")],
                     ["import", junk, "-o", os.path.join(work, "new.zelv")],
                     ["import", os.path.join(DATA, "freeplane.mm"), "--into", sample, "--under", "999"],
                     ["import", junk, "--format", "xml", "-o", os.path.join(work, "new.zelv")],
                     ["import", junk],
                     ["export", sample, "--format", "pdf", "-o", os.path.join(work, "x.pdf")],
                     ["export", junk, "--format", "json", "-o", os.path.join(work, "x.json")]):
            run = tool(*args, expect=2)
            lines = run.stderr.decode().strip().split("\n")
            check(len(lines) == 1 and lines[0], f"{args}: one line of error, got {lines}")
        check(open(sample, "rb").read() == before, "map changed by a refused import")
        check(not os.path.exists(os.path.join(work, "new.zelv")), "a refused import left a map")
        check(not os.path.exists(os.path.join(work, "x.pdf")), "a refused export left a file")

        # Attachments: the sample's folder moved away, then found again.
        os.makedirs(os.path.join(work, "moved"))
        shutil.move(os.path.join(work, "示例文件夹"), os.path.join(work, "moved", "示例文件夹"))
        run = tool("check", sample, "--attachments", expect=1)
        check(run.stdout.decode().count("节点") >= 2, "check --attachments lists the moved ones")
        tool("relink", sample, "--search", os.path.join(work, "moved"))
        tool("check", sample, "--attachments", expect=0)

        # Relative attachments are looked up beside the map, whatever the working folder.
        beside = os.path.join(work, "beside")
        os.makedirs(os.path.join(beside, "文档"))
        open(os.path.join(beside, "文档", "a.txt"), "w").write("a")
        doc = json.loads(tool("export", sample, "--format", "json").stdout)
        for node in doc["nodes"][1:]:
            node["attach"], node["isUrl"] = "", False
        doc["nodes"][2]["attach"] = "./文档/a.txt"
        rel_json = os.path.join(work, "relative.json")
        with open(rel_json, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
        rel_map = os.path.join(beside, "m.zelv")
        tool("import", rel_json, "-o", rel_map)
        tool("check", rel_map, "--attachments", expect=0)
        tool("check", rel_map, "--attachments", "--base", work, expect=1)
        shutil.move(beside, os.path.join(work, "beside-moved"))
        tool("check", os.path.join(work, "beside-moved", "m.zelv"), "--attachments", expect=0)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


sys.exit(main())
