#!/usr/bin/env python3
"""Writes a vym map (a zip holding one XML file) with a tree of N nodes, six sons each."""
import sys
import zipfile

def main():
    out, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    sons = {i: [] for i in range(count)}
    for i in range(1, count):
        sons[(i - 1) // 6].append(i)

    def xml(node):
        inner = "".join(xml(s) for s in sons[node])
        return "<branch><heading>Node %d</heading>%s</branch>" % (node, inner)

    body = "".join(xml(s) for s in sons[0])
    text = ('<?xml version="1.0" encoding="utf-8"?><!DOCTYPE vymmap>\n'
            '<vymmap version="2.6.11"><mapcenter><heading>Root</heading>%s</mapcenter></vymmap>\n' % body)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("tree.xml", text)
    print("%s: %d nodes" % (out, count))

main()
