# Test files shared by the shell tests of the programs that read models.

# write_collada_bomb FILE: 3 kB of Collada whose nodes instance each other
# ten times over eight levels: 10^8 nodes for the importer, which would work
# for minutes, until the load watch gives up (10 s).
write_collada_bomb() {
  {
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">'
    echo '<library_geometries><geometry id="g"><mesh><source id="p">'
    echo '<float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array><technique_common>'
    echo '<accessor source="#pa" count="3" stride="3"><param name="X" type="float"/>'
    echo '<param name="Y" type="float"/><param name="Z" type="float"/></accessor>'
    echo '</technique_common></source><vertices id="v"><input semantic="POSITION" source="#p"/>'
    echo '</vertices><triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/>'
    echo '<p>0 1 2</p></triangles></mesh></geometry></library_geometries><library_nodes>'
    echo '<node id="n0" name="n0"><instance_geometry url="#g"/></node>'
    for level in 1 2 3 4 5 6 7; do
      echo "<node id=\"n${level}\" name=\"n${level}\">"
      for _ in 1 2 3 4 5 6 7 8 9 10; do echo "<instance_node url=\"#n$((level - 1))\"/>"; done
      echo '</node>'
    done
    echo '</library_nodes><library_visual_scenes><visual_scene id="s"><node id="n8" name="n8">'
    for _ in 1 2 3 4 5 6 7 8 9 10; do echo '<instance_node url="#n7"/>'; done
    echo '</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url="#s"/>'
    echo '</scene></COLLADA>'
  } >"$1"
}
