export interface SourceViewProps {
  value: string;
  onChange: (value: string) => void;
}

/** The document's Markdown as plain text, for source mode. */
export function SourceView({ value, onChange }: SourceViewProps) {
  return (
    <textarea
      className="source-view"
      value={value}
      spellCheck={false}
      aria-label="Markdown source"
      onChange={(event) => onChange(event.target.value)}
    />
  );
}
