function update(elapsed)
  setActorX(100.5, 'dad'); setActorAlpha(0.5, 4); setHudZoom(1.1); setCamPosition(1, 2)
  tweenPos('boyfriend', 10, 20, 0.5, 'done'); tweenFadeOut('girlfriend', 0, 1)
  local n = getRenderedNotes()
  if anyNotes() then setRenderedNotePos(1, 2, 0) end
  cameraAngle = getActorAngle('dad') or 0
  showOnlyStrums = getProperty('health') == nil
  print(getWindowWidth(), getScreenWidth(), string.format('%5.2f', elapsed))
end
function done(id) followXOffset = #id end
function playerOneSing(lane, pos) strumLine1Visible = lane % 2 end
