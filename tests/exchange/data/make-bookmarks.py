#!/usr/bin/env python3
"""Writes the large bookmark fixtures the way Firefox (bookmarks.html export)
and Chromium ("Export bookmarks") lay their files out: DT and P left open,
each H3 followed by its DL, one entry a line, four spaces a level.
Run from this folder: python3 make-bookmarks.py"""
import html

HEAD = """<!DOCTYPE NETSCAPE-Bookmark-file-1>
<!-- This is an automatically generated file.
     It will be read and overwritten.
     DO NOT EDIT! -->
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
"""
ICON = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAAXNSR0IArs4c6QAAAA"


def firefox():
    out = [HEAD,
           '<meta http-equiv="Content-Security-Policy"\n'
           '      content="default-src \'self\'; script-src \'none\'; img-src data: *; object-src \'none\'"></meta>\n'
           "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n"]
    t = 1700000000
    ind = "    "
    out.append(f'{ind}<DT><H3 ADD_DATE="{t}" LAST_MODIFIED="{t + 1}">大文件夹</H3>\n{ind}<DL><p>\n')
    for i in range(1, 341):
        extra = f' ICON_URI="https://site{i}.example/favicon.ico" ICON="{ICON}"' if i % 10 == 0 else ""
        tags = ' TAGS="工作,阅读"' if i % 50 == 0 else ""
        out.append(f'{ind}{ind}<DT><A HREF="https://site{i}.example/page?a=1&amp;b={i}" '
                   f'ADD_DATE="{t + i}" LAST_MODIFIED="{t + i}"{extra}{tags}>条目 {i}</A>\n')
        if i % 100 == 0:
            out.append(f"{ind}{ind}<DD>第{i}条的说明 &amp; &lt;备注&gt;\n")
    out.append(f"{ind}</DL><p>\n{ind}<HR>\n")
    for f in range(1, 13):
        out.append(f'{ind}<DT><H3 ADD_DATE="{t + 1000 + f}" LAST_MODIFIED="{t + 1000 + f}">文件夹 {f}</H3>\n')
        if f == 1:
            out.append(f"{ind}<DD>文件夹的说明\n")
        out.append(f"{ind}<DL><p>\n")
        for i in range(1, 6):
            out.append(f'{ind}{ind}<DT><A HREF="https://f{f}.example/{i}" ADD_DATE="{t + 2000 + i}" '
                       f'SHORTCUTURL="k{f}{i}">文件夹 {f} 条目 {i}</A>\n' if i == 3 else
                       f'{ind}{ind}<DT><A HREF="https://f{f}.example/{i}" ADD_DATE="{t + 2000 + i}">'
                       f'文件夹 {f} 条目 {i}</A>\n')
        out.append(f'{ind}{ind}<DT><H3 ADD_DATE="{t + 3000 + f}">子文件夹 {f}</H3>\n{ind}{ind}<DL><p>\n'
                   f'{ind}{ind}{ind}<DT><A HREF="https://f{f}.example/sub" ADD_DATE="{t + 4000}">'
                   f'子文件夹 {f} 的条目</A>\n{ind}{ind}</DL><p>\n')
        out.append(f"{ind}</DL><p>\n")
    out.append(f'{ind}<DT><A HREF="place:sort=8&amp;maxResults=10" ADD_DATE="{t}">Most Visited</A>\n')
    out.append(f'{ind}<DT><H3 ADD_DATE="{t}" LAST_MODIFIED="{t}" PERSONAL_TOOLBAR_FOLDER="true">'
               f'Bookmarks Toolbar</H3>\n{ind}<DL><p>\n'
               f'{ind}{ind}<DT><A HREF="https://www.mozilla.org/" ADD_DATE="{t}">Mozilla</A>\n{ind}</DL><p>\n')
    out.append("</DL>\n")
    return "".join(out)


def chromium():
    out = [HEAD, "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"]
    t = 13340000000
    ind = "    "
    out.append(f'{ind}<DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000001" '
               f'PERSONAL_TOOLBAR_FOLDER="true">书签栏</H3>\n{ind}<DL><p>\n')
    for f in range(1, 21):
        out.append(f'{ind}{ind}<DT><H3 ADD_DATE="{1700000000 + f}" LAST_MODIFIED="0">收藏 {f}</H3>\n'
                   f"{ind}{ind}<DL><p>\n")
        for i in range(1, 11):
            name = html.escape(f"网页 {f}-{i} <{i}>", quote=False)
            out.append(f'{ind}{ind}{ind}<DT><A HREF="https://c{f}.example/{i}" ADD_DATE="{1700000000 + i}" '
                       f'ICON="{ICON}">{name}</A>\n')
        out.append(f"{ind}{ind}</DL><p>\n")
    out.append(f"{ind}</DL><p>\n")
    out.append(f'{ind}<DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="0">其他书签</H3>\n{ind}<DL><p>\n')
    for i in range(1, 321):
        out.append(f'{ind}{ind}<DT><A HREF="https://o.example/{i}" ADD_DATE="{1700000000 + i}">其他 {i}</A>\n')
    out.append(f"{ind}</DL><p>\n</DL><p>\n")
    return "".join(out)


open("firefox-many.html", "w", encoding="utf-8", newline="\n").write(firefox())
open("chromium-many.html", "w", encoding="utf-8", newline="\n").write(chromium())
