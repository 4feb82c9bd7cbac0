// The bar at the bottom of an editor window: save status, counts and the theme button.

import type { TextCounts } from '../documents/countText';
import type { SaveStatus } from '../documents/documentModel';
import './statusBar.css';

export const saveStatusText: Record<SaveStatus, string> = {
  saved: 'Saved',
  saving: 'Saving…',
  unsaved: 'Unsaved changes',
  error: 'Save failed',
  loading: 'Loading…',
};

export const themeNames: Record<string, string> = {
  light: 'Light',
  dark: 'Dark',
  midnight: 'Midnight',
  system: 'System',
};

const counted = (n: number, one: string, many: string) => `${String(n)} ${n === 1 ? one : many}`;

/** "1 word · 5 characters · 1 line". */
export function countsText(counts: TextCounts): string {
  return [
    counted(counts.words, 'word', 'words'),
    counted(counts.characters, 'character', 'characters'),
    counted(counts.lines, 'line', 'lines'),
  ].join(' · ');
}

export interface StatusBarProps {
  counts: TextCounts;
  saveStatus: SaveStatus;
  theme: string;
  onCycleTheme: () => void;
}

export function StatusBar({ counts, saveStatus, theme, onCycleTheme }: StatusBarProps) {
  const name = themeNames[theme] ?? theme;
  return (
    <footer className="status-bar">
      <span className={`status-bar-save status-bar-save--${saveStatus}`}>{saveStatusText[saveStatus]}</span>
      <div className="status-bar-right">
        <span className="status-bar-counts">{countsText(counts)}</span>
        <button type="button" className="status-bar-theme" title={`Theme: ${name} (click to change)`} onClick={onCycleTheme}>
          {name}
        </button>
      </div>
    </footer>
  );
}
