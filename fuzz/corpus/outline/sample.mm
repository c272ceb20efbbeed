<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0.1">
 <node TEXT="我的地图" ID="ID_1" CREATED="1797336000000" MODIFIED="1797336000000">
  <richcontent TYPE="NOTE">
   <html>
    <head/>
    <body>
     <p>这是示例地图的根节点。左键单击节点转到该节点，单击节点右侧运行附件。</p>
    </body>
   </html>
  </richcontent>
  <node TEXT="工作" ID="ID_5" CREATED="1797336000000" MODIFIED="1797336000000">
   <node TEXT="示例文件夹" ID="ID_3" LINK="./%E7%A4%BA%E4%BE%8B%E6%96%87%E4%BB%B6%E5%A4%B9" CREATED="1797336000000" MODIFIED="1797336000000">
    <richcontent TYPE="NOTE">
     <html>
      <head/>
      <body>
       <p>文件夹节点：单击右侧打开文件夹。</p>
      </body>
     </html>
    </richcontent>
   </node>
   <node TEXT="说明文本" ID="ID_4" LINK="./%E7%A4%BA%E4%BE%8B%E6%96%87%E4%BB%B6%E5%A4%B9/%E8%AF%B4%E6%98%8E.txt" CREATED="1797336000000" MODIFIED="1797336000000">
    <richcontent TYPE="NOTE">
     <html>
      <head/>
      <body>
       <p>文本文件节点。</p>
      </body>
     </html>
    </richcontent>
   </node>
   <node TEXT="计划" ID="ID_7" COLOR="#c00000" CREATED="1797336000000" MODIFIED="1797336000000">
    <richcontent TYPE="NOTE">
     <html>
      <head/>
      <body>
       <p>“计划”有两个父节点：工作和生活。</p>
      </body>
     </html>
    </richcontent>
   </node>
  </node>
  <node TEXT="生活" ID="ID_6" CREATED="1797336000000" MODIFIED="1797336000000">
   <node TEXT="计划" LINK="#ID_7"/>
  </node>
  <node TEXT="Debian 网站" ID="ID_2" LINK="https://www.debian.org/" CREATED="1797336000000" MODIFIED="1797336000000">
   <richcontent TYPE="NOTE">
    <html>
     <head/>
     <body>
      <p>网址节点：单击右侧打开网页。</p>
     </body>
    </html>
   </richcontent>
  </node>
 </node>
</map>
