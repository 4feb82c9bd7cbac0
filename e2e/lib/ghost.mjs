// Dragging a tab out of its window with the real pointer and watching the drag ghost on the
// screen: when it shows, and whether what shows is the tab's name or an empty box.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { x11 } from './program.mjs';
import { wait } from './steps.mjs';

/** The visible top-level windows with their geometry (xdotool's view of the screen). */
export async function visibleWindows() {
  let ids = [];
  try {
    ids = (await x11('xdotool', ['search', '--onlyvisible', '--name', '.*'])).trim().split('\n').filter(Boolean);
  } catch {
    return [];
  }
  const out = [];
  for (const id of ids) {
    try {
      const text = await x11('xdotool', ['getwindowgeometry', id]);
      const pos = /Position: (-?\d+),(-?\d+)/.exec(text);
      const size = /Geometry: (\d+)x(\d+)/.exec(text);
      const name = (await x11('xdotool', ['getwindowname', id])).trim();
      if (pos && size) out.push({ id, name, x: +pos[1], y: +pos[2], width: +size[1], height: +size[2] });
    } catch {
      // Gone meanwhile.
    }
  }
  return out;
}

/** The drag ghosts on screen: 180 x 32 windows. */
export const ghosts = async () => (await visibleWindows()).filter((w) => w.width === 180 && w.height === 32);

/**
 * The number of distinct colours on the screen inside `rect`; the screenshot is kept at `file`
 * when one is given. An empty box has one or two; a name drawn with smoothed edges has many.
 */
export async function coloursIn(rect, file = null) {
  const dir = mkdtempSync(join(tmpdir(), 'lq-shot-'));
  const shot = file ?? join(dir, 'shot.png');
  try {
    await x11('import', ['-window', 'root', '-crop', `${rect.width}x${rect.height}+${rect.x}+${rect.y}`, '+repage', shot]);
    return Number((await x11('convert', [shot, '-format', '%k', 'info:'])).trim());
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Colours from which a ghost counts as showing the tab's name. */
const paintedColours = 8;

/**
 * Presses on `from` (a screen point on a chip), moves in steps to `to` outside the window whose
 * screen rectangle is `own`, and watches the screen for `watchMs` while holding the tab there.
 * Then moves back onto `from` and releases, so the tab stays where it was. Answers the times
 * (ms after the pointer left the window) at which the ghost first showed and first showed the
 * name, and the number of screenshots in which it showed without it.
 */
export async function watchGhostDuringDrag({ from, to, own, watchMs = 6000, shotsDir = null }) {
  await x11('xdotool', ['mousemove', '--sync', String(from.x), String(from.y)]);
  await wait(100);
  await x11('xdotool', ['mousedown', '1']);
  const steps = 12;
  let leftAt = null;
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    await x11('xdotool', ['mousemove', String(x), String(y)]);
    const outside = x < own.x || x >= own.x + own.width || y < own.y || y >= own.y + own.height;
    if (outside && leftAt === null) leftAt = Date.now();
    await wait(40);
  }
  const result = { shownMs: null, paintedMs: null, emptyShots: 0, shots: 0 };
  try {
    // Found once, the ghost stays where it is while the pointer rests: only screenshots follow.
    let ghost = null;
    while (Date.now() - leftAt < watchMs) {
      ghost ??= (await ghosts())[0] ?? null;
      if (ghost) {
        const at = Date.now() - leftAt;
        result.shownMs ??= at;
        const file = shotsDir ? join(shotsDir, `ghost-${String(result.shots).padStart(3, '0')}-${at}ms.png`) : null;
        const colours = await coloursIn(ghost, file);
        result.shots++;
        if (colours >= paintedColours) {
          result.paintedMs ??= at;
          if (result.shots >= 5) break;
        } else {
          result.emptyShots++;
        }
      }
      else await wait(30);
    }
  } finally {
    await x11('xdotool', ['mousemove', String(from.x), String(from.y)]);
    await wait(100);
    await x11('xdotool', ['mouseup', '1']);
  }
  return result;
}
