local text = 'key = value; other=2'
for k, v in text:gmatch('(%w+)%s*=%s*(%w+)') do _G[k] = v end
function stepHit(step) return text:find('%f[%a]%a+', step % 10), text:match('^(.-)=') , os.date('!%Y-%m-%d', 0) end
