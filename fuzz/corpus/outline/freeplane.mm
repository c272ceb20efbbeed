<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="计划" FOLDED="false" ID="ID_1000" CREATED="1700000000000" MODIFIED="1700000000000" COLOR="#cc0000"><hook NAME="MapStyle"><properties edgeColorConfiguration="#808080ff"/></hook>
<richcontent TYPE="NOTE" CONTENT-TYPE="xml/">
<html>
  <head>

  </head>
  <body>
    <p>
      first line
    </p>
    <p>
      second   line
    </p>
  </body>
</html>
</richcontent>
<node TEXT="文档" POSITION="right" ID="ID_1001" LINK="file:/home/user/%E6%96%87%E6%A1%A3/plan.txt">
<node TEXT="shared" ID="ID_1002"/>
</node>
<node POSITION="left" ID="ID_1003" LINK="https://www.freeplane.org/"><richcontent TYPE="NODE"><html><head/><body><p>rich <b>name</b></p></body></html></richcontent>
<arrowlink DESTINATION="ID_1002" STARTINCLINATION="1;1;" ENDINCLINATION="1;1;"/>
<arrowlink DESTINATION="ID_9999"/>
</node>
<node TEXT="link to shared" ID="ID_1004" LINK="#ID_1002"/>
</node>
</map>
