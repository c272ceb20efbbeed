<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="项目" FOLDED="false" ID="ID_1" CREATED="1700000000000" MODIFIED="1700000100000" STYLE="oval">
<font NAME="Noto Sans CJK SC" SIZE="14" BOLD="true"/>
<hook NAME="MapStyle" zoom="1.0"/>
<icon BUILTIN="yes"/>
<attribute NAME="负责人" VALUE="张三"/>
<attribute NAME="截止" VALUE="2024-01-01"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="xml/">
<html>
  <head/>
  <body>
    <p>要点 <b>加粗</b></p>
    <pre>  缩进   的
    代码</pre>
  </body>
</html>
</richcontent>
<richcontent TYPE="DETAILS" CONTENT-TYPE="xml/"><html><head/><body><p>细节</p></body></html></richcontent>
<node TEXT="普通" POSITION="right" ID="ID_2" BACKGROUND_COLOR="#ffff00">
<edge COLOR="#ff0000" WIDTH="2"/>
<cloud COLOR="#f0f0f0"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="xml/"><html><head/><body><p>只有文字</p></body></html></richcontent>
</node>
<node TEXT="带图标" POSITION="left" ID="ID_3">
<icon BUILTIN="idea"/>
<icon BUILTIN="button_ok"/>
</node>
</node>
</map>
